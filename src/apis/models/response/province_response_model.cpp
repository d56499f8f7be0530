/*
 * Decodes the country's area tree: a list of provinces, each holding districts and a branch list,
 * and each district holding wards and a branch list of its own. Every level's fromJson reads its
 * text keys and hands its child lists to the fromJson of the level below. Each toJson mirrors this
 * with jsonList, so a round trip keeps every member. The top model carries its own status, code
 * and message instead of the shared envelope.
 */
#include "apis/models/response/province_response_model.h"

namespace onboarding {

BranchInfos BranchInfos::fromJson(const Json& json) {
    const JsonFields fields(json);
    BranchInfos branch;
    fields.read("branchName", branch.branchName);
    fields.read("branchCode", branch.branchCode);
    fields.read("branchType", branch.branchType);
    fields.read("branchAddress", branch.branchAddress);
    return branch;
}

Json BranchInfos::toJson() const {
    Json map = Json::object();
    map["branchName"] = jsonText(branchName);
    map["branchCode"] = jsonText(branchCode);
    map["branchType"] = jsonText(branchType);
    map["branchAddress"] = jsonText(branchAddress);
    return map;
}

WardsInfos WardsInfos::fromJson(const Json& json) {
    const JsonFields fields(json);
    WardsInfos ward;
    fields.read("wardName", ward.wardName);
    fields.read("wardCode", ward.wardCode);
    fields.read("wardType", ward.wardType);
    // "wardId" is kept as text like the other ward values.
    fields.read("wardId", ward.wardId);
    return ward;
}

Json WardsInfos::toJson() const {
    Json map = Json::object();
    map["wardName"] = jsonText(wardName);
    map["wardCode"] = jsonText(wardCode);
    map["wardType"] = jsonText(wardType);
    map["wardId"] = jsonText(wardId);
    return map;
}

// Reading the nested lists here decodes the district's whole subtree in one call.
DistrictsInfos DistrictsInfos::fromJson(const Json& json) {
    const JsonFields fields(json);
    DistrictsInfos district;
    fields.read("districtName", district.districtName);
    fields.read("districtCode", district.districtCode);
    fields.read("districtType", district.districtType);
    // The district's own branch list, read under the same key name as the province's.
    fields.read("wardsInfos", district.wardsInfos);
    fields.read("branchInfos", district.branchInfos);
    return district;
}

Json DistrictsInfos::toJson() const {
    Json map = Json::object();
    map["districtName"] = jsonText(districtName);
    map["districtCode"] = jsonText(districtCode);
    map["districtType"] = jsonText(districtType);
    map["wardsInfos"] = jsonList(wardsInfos);
    map["branchInfos"] = jsonList(branchInfos);
    return map;
}

ProvinceInfos ProvinceInfos::fromJson(const Json& json) {
    const JsonFields fields(json);
    ProvinceInfos province;
    fields.read("provinceName", province.provinceName);
    fields.read("provinceCode", province.provinceCode);
    fields.read("provinceType", province.provinceType);
    fields.read("districtsInfos", province.districtsInfos);
    // Read after the districts; the province's branch list is kept apart from the lists inside its
    // districts.
    fields.read("branchInfos", province.branchInfos);
    return province;
}

Json ProvinceInfos::toJson() const {
    Json map = Json::object();
    map["provinceName"] = jsonText(provinceName);
    map["provinceCode"] = jsonText(provinceCode);
    map["provinceType"] = jsonText(provinceType);
    map["districtsInfos"] = jsonList(districtsInfos);
    map["branchInfos"] = jsonList(branchInfos);
    return map;
}

ProvinceResponseModel::Data ProvinceResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.read("provinceInfos", data.provinceInfos);
    return data;
}

Json ProvinceResponseModel::Data::toJson() const {
    Json map = Json::object();
    map["provinceInfos"] = jsonList(provinceInfos);
    return map;
}

// Reads status, code and message directly instead of through readEnvelope, so "path" and
// "requestId" are never read.
ProvinceResponseModel ProvinceResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    ProvinceResponseModel model;
    fields.read("status", model.status);
    fields.read("code", model.code);
    fields.read("message", model.message);
    fields.read("data", model.data);
    return model;
}

// Writes the same four keys in the reading order, with no "path" or "requestId".
Json ProvinceResponseModel::toJson() const {
    Json map = Json::object();
    map["status"] = jsonText(status);
    map["code"] = jsonText(code);
    map["message"] = jsonText(message);
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
