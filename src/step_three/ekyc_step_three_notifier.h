// The state model of step three's card capture.
#pragma once

#include "app/change_notifier.h"

namespace onboarding {

class EKycStepThreeNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit EKycStepThreeNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}
};

}  // namespace onboarding
