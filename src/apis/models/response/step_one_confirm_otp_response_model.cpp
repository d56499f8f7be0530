#include "apis/models/response/step_one_confirm_otp_response_model.h"

namespace onboarding {

StepOneConfirmOTPResponseModel::Data StepOneConfirmOTPResponseModel::Data::fromJson(
    const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.read("id", data.id);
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

Json StepOneConfirmOTPResponseModel::Data::toJson() const {
    Json map = Json::object();
    map["id"] = id;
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

StepOneConfirmOTPResponseModel StepOneConfirmOTPResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    StepOneConfirmOTPResponseModel model;
    fields.read("data", model.data);
    model.readEnvelope(fields, requirePath);
    return model;
}

Json StepOneConfirmOTPResponseModel::toJson() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
