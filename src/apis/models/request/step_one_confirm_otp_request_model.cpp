/*
 * Writes the step-one keys with the session token and one-time password placed between channel and
 * partnerCode. The six attribution keys follow in the same order writeAttribution uses. Every
 * member is sent as a string, empty ones included, and the insertion order is kept on the wire.
 */
#include "apis/models/request/step_one_confirm_otp_request_model.h"

#include "apis/models/json_fields.h"

namespace onboarding {

QString StepOneConfirmOTPRequestModel::toJson() const {
    Json body = Json::object();
    body["phone"] = utf8(phone);
    body["pid"] = utf8(pid);
    body["channel"] = utf8(channel);
    body["sessionToConfirmed"] = utf8(sessionToConfirmed);
    body["otp"] = utf8(otp);
    body["partnerCode"] = utf8(partnerCode);
    body["referralCode"] = utf8(referralCode);
    body["campaignId"] = utf8(campaignId);
    body["adjustAdid"] = utf8(adjustAdid);
    body["adjustNetworkName"] = utf8(adjustNetworkName);
    body["adjustCampaignName"] = utf8(adjustCampaignName);
    body["adjustTrackerName"] = utf8(adjustTrackerName);
    body["adjustAdgroupName"] = utf8(adjustAdgroupName);
    body["adjustCreativeName"] = utf8(adjustCreativeName);
    return toCompactText(body);
}

}  // namespace onboarding
