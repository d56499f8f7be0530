/*
 * Writes the identification and referral keys first. writeAttribution then appends its six keys
 * after them, and the insertion order holds on the wire.
 */
#include "apis/models/request/step_one_request_model.h"

#include "apis/models/request/attribution_fields.h"

namespace onboarding {

QString StepOneRequestModel::toJson() const {
    Json body = Json::object();
    body["phone"] = utf8(phone);
    body["pid"] = utf8(pid);
    body["channel"] = utf8(channel);
    body["partnerCode"] = utf8(partnerCode);
    body["referralCode"] = utf8(referralCode);
    body["campaignId"] = utf8(campaignId);
    writeAttribution(body, *this);
    return toCompactText(body);
}

}  // namespace onboarding
