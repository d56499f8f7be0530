// The state model of step two, the choice of the account number.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class EKycStepTwoNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit EKycStepTwoNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};

}  // namespace onboarding
