// The terms dialog of step four: the customer confirms the declarations and the terms, can read
// the three terms documents and the contract, and asks for the final one-time password.
#pragma once

#include <QWidget>

namespace onboarding {

class EKycStepFourConfirm : public QWidget {
    Q_OBJECT
public:
    explicit EKycStepFourConfirm(QWidget* parent = nullptr);
};

}  // namespace onboarding
