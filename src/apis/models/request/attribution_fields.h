// The six attribution keys that close both step-one bodies, always present.
#pragma once

#include "apis/models/json_fields.h"

namespace onboarding {

template <typename Request>
void writeAttribution(Json& body, const Request& request) {
    body["adjustAdid"] = utf8(request.adjustAdid);
    body["adjustNetworkName"] = utf8(request.adjustNetworkName);
    body["adjustCampaignName"] = utf8(request.adjustCampaignName);
    body["adjustTrackerName"] = utf8(request.adjustTrackerName);
    body["adjustAdgroupName"] = utf8(request.adjustAdgroupName);
    body["adjustCreativeName"] = utf8(request.adjustCreativeName);
}

}  // namespace onboarding
