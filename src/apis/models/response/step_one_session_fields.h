// The session part of the step-one answers ("jwt" to "showData"), which the registration answer
// and the first confirmation's answer carry alike.
#pragma once

#include "apis/models/json_fields.h"

namespace onboarding {

template <typename Data>
void readStepOneSession(const JsonFields& fields, Data& data) {
    fields.read("jwt", data.jwt);
    fields.read("sessionToConfirmed", data.sessionToConfirmed);
    fields.read("phoneInput", data.phoneInput);
    fields.read("phoneDB", data.phoneDB);
    fields.read("phoneT24", data.phoneT24);
    fields.read("lastStep", data.lastStep);
    fields.read("type", data.type);
    fields.read("showData", data.showData);
}

template <typename Data>
void writeStepOneSession(Json& map, const Data& data) {
    map["jwt"] = jsonText(data.jwt);
    map["sessionToConfirmed"] = jsonText(data.sessionToConfirmed);
    map["phoneInput"] = jsonText(data.phoneInput);
    map["phoneDB"] = jsonText(data.phoneDB);
    map["phoneT24"] = jsonText(data.phoneT24);
    map["lastStep"] = jsonText(data.lastStep);
    map["type"] = jsonText(data.type);
    map["showData"] = data.showData;
}

}  // namespace onboarding
