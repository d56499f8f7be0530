#include "apis/models/response/lead_info_response_model41.h"

namespace onboarding {

using Data = LeadInfoResponseModel41::Data;

Data Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.test<qint64>("id");
    for (const char* key : {"lastStepName", "type", "channel"}) {
        fields.test<QString>(key);
    }
    fields.read("isEtb", data.isEtb);
    for (const char* key : {"daoSale", "t24FullName", "status", "phone", "pid", "email", "dob"}) {
        fields.test<QString>(key);
    }
    fields.read("gender", data.gender);
    fields.test<QString>("fullName");
    fields.read("residentialAddress", data.residentialAddress);
    fields.read("residentialWard", data.residentialWard);
    fields.read("residentialWardCode", data.residentialWardCode);
    fields.read("residentialDistrict", data.residentialDistrict);
    fields.read("residentialDistrictCode", data.residentialDistrictCode);
    fields.read("residentialProvince", data.residentialProvince);
    fields.read("residentialProvinceCode", data.residentialProvinceCode);
    fields.read("currentAddress", data.currentAddress);
    fields.read("currentWard", data.currentWard);
    fields.read("currentWardCode", data.currentWardCode);
    fields.read("currentDistrict", data.currentDistrict);
    fields.read("currentDistrictCode", data.currentDistrictCode);
    fields.read("currentProvince", data.currentProvince);
    fields.read("currentProvinceCode", data.currentProvinceCode);
    fields.test<bool>("isUSCitizen");
    fields.read("isUseCurAddress", data.isUseCurAddress);
    fields.read("uses", data.uses);
    for (const char* key : {"createdDate", "updatedDate", "pidIssueDate", "pidIssueLoc"}) {
        fields.test<QString>(key);
    }
    return data;
}

Json Data::toJson() const {
    Json map = Json::object();
    map["isEtb"] = jsonText(isEtb);
    map["gender"] = jsonText(gender);
    map["residentialAddress"] = jsonText(residentialAddress);
    map["residentialWard"] = jsonText(residentialWard);
    map["residentialWardCode"] = jsonText(residentialWardCode);
    map["residentialDistrict"] = jsonText(residentialDistrict);
    map["residentialDistrictCode"] = jsonText(residentialDistrictCode);
    map["residentialProvince"] = jsonText(residentialProvince);
    map["residentialProvinceCode"] = jsonText(residentialProvinceCode);
    map["currentAddress"] = jsonText(currentAddress);
    map["currentWard"] = jsonText(currentWard);
    map["currentWardCode"] = jsonText(currentWardCode);
    map["currentDistrict"] = jsonText(currentDistrict);
    map["currentDistrictCode"] = jsonText(currentDistrictCode);
    map["currentProvince"] = jsonText(currentProvince);
    map["currentProvinceCode"] = jsonText(currentProvinceCode);
    map["isUseCurAddress"] = isUseCurAddress;
    map["uses"] = jsonText(uses);
    return map;
}

LeadInfoResponseModel41 LeadInfoResponseModel41::fromJson(const Json& json) {
    const JsonFields fields(json);
    LeadInfoResponseModel41 model;
    fields.read("data", model.data);
    model.readEnvelope(fields);
    return model;
}

Json LeadInfoResponseModel41::toJson() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
