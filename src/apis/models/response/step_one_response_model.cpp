/*
 * Builds the step-one answer, which has an envelope of its own. fromJson uses require rather than
 * read for status, code, message and data. toJson writes the three envelope texts and the data
 * record, whose keys all come from the shared session template.
 */
#include "apis/models/response/step_one_response_model.h"

#include "apis/models/response/step_one_session_fields.h"

namespace onboarding {

StepOneResponseModel::Data StepOneResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    readStepOneSession(fields, data);
    return data;
}

Json StepOneResponseModel::Data::toJson() const {
    Json map = Json::object();
    writeStepOneSession(map, *this);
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

// There is no base class here, so the map starts empty instead of from BaseResponseModel::toJson.
Json StepOneResponseModel::toJson() const {
    Json map = Json::object();
    map["status"] = jsonText(status);
    map["code"] = jsonText(code);
    map["message"] = jsonText(message);
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
