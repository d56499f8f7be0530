// The state model of step four: additional information and services.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class EKycStepFourNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit EKycStepFourNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};

}  // namespace onboarding
