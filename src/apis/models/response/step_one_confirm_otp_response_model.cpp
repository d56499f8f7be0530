/*
 * Data reads "id" itself and takes the shared session keys through readStepOneSession, then writes
 * them back the same way through writeStepOneSession. Its keys are therefore the registration
 * answer's keys plus "id". The whole answer reads "data" and then the envelope, with requirePath.
 */
#include "apis/models/response/step_one_confirm_otp_response_model.h"

#include "apis/models/response/step_one_session_fields.h"

namespace onboarding {

StepOneConfirmOTPResponseModel::Data StepOneConfirmOTPResponseModel::Data::fromJson(
    const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.read("id", data.id);
    // The template reads "jwt" through "showData", so Data must carry members under exactly those
    // names.
    readStepOneSession(fields, data);
    return data;
}

Json StepOneConfirmOTPResponseModel::Data::toJson() const {
    Json map = Json::object();
    map["id"] = id;
    writeStepOneSession(map, *this);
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
