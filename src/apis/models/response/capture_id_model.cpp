/*
 * Reads the per-side answer of the capture mode into six fields that both sides share. The front
 * and back models differ only in their type. Their fromJson builds no envelope and reads the six
 * keys straight off the top-level object.
 */
#include "apis/models/response/capture_id_model.h"

namespace onboarding {

void CaptureIDFields::read(const JsonFields& fields) {
    fields.read("errorType", errorType);
    fields.read("errorDetail", errorDetail);
    fields.read("statusCode", statusCode);
    fields.read("statusMessage", statusMessage);
    fields.read("statusMessageKey", statusMessageKey);
    fields.read("cifNo", cifNo);
}

Json CaptureIDFields::toJson() const {
    Json map = Json::object();
    map["errorType"] = jsonText(errorType);
    map["errorDetail"] = jsonText(errorDetail);
    // statusCode goes out as a JSON integer, unlike the five text members.
    map["statusCode"] = statusCode;
    map["statusMessage"] = jsonText(statusMessage);
    map["statusMessageKey"] = jsonText(statusMessageKey);
    map["cifNo"] = jsonText(cifNo);
    return map;
}

CaptureFrontIDModel CaptureFrontIDModel::fromJson(const Json& json) {
    CaptureFrontIDModel model;
    model.read(JsonFields(json));
    return model;
}

CaptureBackIDModel CaptureBackIDModel::fromJson(const Json& json) {
    CaptureBackIDModel model;
    model.read(JsonFields(json));
    return model;
}

}  // namespace onboarding
