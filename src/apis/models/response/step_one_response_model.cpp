#include "apis/models/response/step_one_response_model.h"

namespace onboarding {

StepOneResponseModel::Data StepOneResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.read("jwt", data.jwt);
    fields.read("sessionToConfirmed", data.sessionToConfirmed);
    fields.read("phoneInput", data.phoneInput);
    fields.read("phoneDB", data.phoneDB);
    fields.read("phoneT24", data.phoneT24);
    fields.read("lastStep", data.lastStep);
    fields.read("type", data.type);
    fields.read("showData", data.showData);
    return data;
}

Json StepOneResponseModel::Data::toJson() const {
    Json map = Json::object();
    map["jwt"] = jsonText(jwt);
    map["sessionToConfirmed"] = jsonText(sessionToConfirmed);
    map["phoneInput"] = jsonText(phoneInput);
    map["phoneDB"] = jsonText(phoneDB);
    map["phoneT24"] = jsonText(phoneT24);
    map["lastStep"] = jsonText(lastStep);
    map["type"] = jsonText(type);
    map["showData"] = showData;
    return map;
}

StepOneResponseModel StepOneResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    StepOneResponseModel model;
    fields.require("status", model.status);
    fields.require("code", model.code);
    fields.require("message", model.message);
    fields.require("data", model.data);
    return model;
}

Json StepOneResponseModel::toJson() const {
    Json map = Json::object();
    map["status"] = jsonText(status);
    map["code"] = jsonText(code);
    map["message"] = jsonText(message);
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
