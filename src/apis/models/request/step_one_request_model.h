// Body of the registration and of the phone change.
#pragma once

#include <QString>

namespace onboarding {

class StepOneRequestModel {
public:
    QString phone;
    QString pid;
    QString channel;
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
