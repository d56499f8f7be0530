// Body of the final one-time-password confirmation. Both members are secrets.
#pragma once

#include <QString>

namespace onboarding {

class StepFourOTPConfirmRequestModel {
public:
    QString sessionToConfirmed;
    QString otp;

    QString toJson() const;
};

}  // namespace onboarding
