// Body of the confirmation of the first one-time password. Holds secrets: the one-time password
// and the OTP session token (the client masks both in its log lines).
#pragma once

#include <QString>

namespace onboarding {

class StepOneConfirmOTPRequestModel {
public:
    QString phone;
    QString pid;
    QString channel;
    QString sessionToConfirmed;
    QString otp;
    QString partnerCode;
    QString referralCode;
    QString campaignId;
    QString adjustAdid;
    QString adjustNetworkName;
    QString adjustCampaignName;
    QString adjustTrackerName;
    QString adjustAdgroupName;
    QString adjustCreativeName;

    QString toJson() const;
};

}  // namespace onboarding
