// The permanent and current address of a lead record, which both lead shapes carry with the
// same keys in the same order.
#pragma once

#include "apis/models/json_fields.h"

namespace onboarding {

template <typename Data>
void readLeadAddresses(const JsonFields& fields, Data& data) {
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
}

template <typename Data>
void writeLeadAddresses(Json& map, const Data& data) {
    map["residentialAddress"] = jsonText(data.residentialAddress);
    map["residentialWard"] = jsonText(data.residentialWard);
    map["residentialWardCode"] = jsonText(data.residentialWardCode);
    map["residentialDistrict"] = jsonText(data.residentialDistrict);
    map["residentialDistrictCode"] = jsonText(data.residentialDistrictCode);
    map["residentialProvince"] = jsonText(data.residentialProvince);
    map["residentialProvinceCode"] = jsonText(data.residentialProvinceCode);
    map["currentAddress"] = jsonText(data.currentAddress);
    map["currentWard"] = jsonText(data.currentWard);
    map["currentWardCode"] = jsonText(data.currentWardCode);
    map["currentDistrict"] = jsonText(data.currentDistrict);
    map["currentDistrictCode"] = jsonText(data.currentDistrictCode);
    map["currentProvince"] = jsonText(data.currentProvince);
    map["currentProvinceCode"] = jsonText(data.currentProvinceCode);
}

}  // namespace onboarding
