// The state model of step three's face video screen. It has no constructor of its own: start-up
// creates it with the record button in its first state and no message.
#pragma once

#include <QString>

#include "app/change_notifier.h"

namespace onboarding {

class EKycStepThreeLivenessNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    using ChangeNotifier::ChangeNotifier;

    int captureButtonState = 1;
    QString livenessMessage;
};

}  // namespace onboarding
