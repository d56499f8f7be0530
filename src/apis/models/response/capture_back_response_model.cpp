/*
 * Turns the service's answer for the card's back side into a model and back: the envelope keys go
 * through BaseResponseModel, and "data" is read into Data, which keeps the issue date, issue place
 * and type as text.
 */
#include "apis/models/response/capture_back_response_model.h"

namespace onboarding {

CaptureBackResponseModel::Data CaptureBackResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.read("issueDate", data.issueDate);
    fields.read("issueLoc", data.issueLoc);
    fields.read("type", data.type);
    return data;
}

Json CaptureBackResponseModel::Data::toJson() const {
    Json map = Json::object();
    map["issueDate"] = jsonText(issueDate);
    map["issueLoc"] = jsonText(issueLoc);
    map["type"] = jsonText(type);
    return map;
}

CaptureBackResponseModel CaptureBackResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    CaptureBackResponseModel model;
    fields.read("data", model.data);
    // No envelope key is required here, so a missing one leaves that member as empty text.
    model.readEnvelope(fields);
    return model;
}

Json CaptureBackResponseModel::toJson() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
