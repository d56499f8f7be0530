/*
 * Reads the answer for the card's front side. Data keeps six text values (pid, name, dob, doe,
 * address and message), while every other key of "data" is only type-checked through test and then
 * dropped. toJson writes back just those six, so a round trip loses the rest.
 */
#include "apis/models/response/capture_front_response_model.h"

namespace onboarding {

CaptureFrontResponseModel::Data CaptureFrontResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.read("pid", data.pid);
    fields.read("name", data.name);
    fields.read("dob", data.dob);
    fields.read("address", data.address);
    // "code" is checked as an integer and the other skipped keys as text; none of them reaches
    // Data.
    fields.test<qint64>("code");
    fields.test<QString>("croppedImage");
    fields.read("doe", data.doe);
    fields.test<QString>("home");
    fields.read("message", data.message);
    // These keys are checked but not kept; adding a key here does not add it to toJson.
    for (const char* key :
         {"nationality", "phone", "requestId", "residentialDistrict", "residentialDistrictCode",
          "residentialProvince", "residentialProvinceCode", "residentialStreet", "residentialWard",
          "residentialWardCode", "sessionId", "sex", "type", "typeNew"}) {
        fields.test<QString>(key);
    }
    return data;
}

Json CaptureFrontResponseModel::Data::toJson() const {
    Json map = Json::object();
    map["pid"] = jsonText(pid);
    map["name"] = jsonText(name);
    map["dob"] = jsonText(dob);
    map["doe"] = jsonText(doe);
    map["address"] = jsonText(address);
    map["message"] = jsonText(message);
    return map;
}

CaptureFrontResponseModel CaptureFrontResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    CaptureFrontResponseModel model;
    fields.read("data", model.data);
    model.readEnvelope(fields);
    return model;
}

Json CaptureFrontResponseModel::toJson() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
