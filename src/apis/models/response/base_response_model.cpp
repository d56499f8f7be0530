/*
 * Reads and writes the envelope that answers share: status, code, message, path and requestId,
 * each a string. toJson writes all five keys even when they are empty.
 */
#include "apis/models/response/base_response_model.h"

namespace onboarding {

namespace {

void readText(const JsonFields& fields, const char* key, QString& member, bool required) {
    if (required) {
        fields.require(key, member);
    } else {
        fields.read(key, member);
    }
}

}  // namespace

// Each bit of `required` sends its key through require, where an absent or null value throws,
// instead of read, where it keeps the default. Keys are read in the order listed, so the first
// failing key is the one reported.
void BaseResponseModel::readEnvelope(const JsonFields& fields, unsigned required) {
    readText(fields, "status", status, required & requireStatus);
    readText(fields, "code", code, required & requireCode);
    readText(fields, "message", message, required & requireMessage);
    readText(fields, "path", path, required & requirePath);
    readText(fields, "requestId", requestId, required & requireRequestId);
}

// JsonFields only refers to `json`, which outlives this call. The `required` mask is left to
// readEnvelope's default.
BaseResponseModel BaseResponseModel::fromJson(const Json& json) {
    BaseResponseModel model;
    model.readEnvelope(JsonFields(json));
    return model;
}

Json BaseResponseModel::toJson() const {
    Json map = Json::object();
    map["status"] = jsonText(status);
    map["code"] = jsonText(code);
    map["message"] = jsonText(message);
    map["path"] = jsonText(path);
    map["requestId"] = jsonText(requestId);
    return map;
}

}  // namespace onboarding
