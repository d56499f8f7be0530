#include "apis/models/request/four_point_one_request_model.h"

#include "apis/models/json_fields.h"

namespace onboarding {

QString FourPointOneRequestModel::toJson() const {
    Json body = Json::object();
    body["gender"] = utf8(gender);
    body["isUSCitizen"] = isUSCitizen;
    body["residentialProvince"] = utf8(residentialProvince);
    body["residentialProvinceCode"] = utf8(residentialProvinceCode);
    body["residentialDistrict"] = utf8(residentialDistrict);
    body["residentialDistrictCode"] = utf8(residentialDistrictCode);
    body["residentialWard"] = utf8(residentialWard);
    body["residentialWardCode"] = utf8(residentialWardCode);
    body["residentialAddress"] = utf8(residentialAddress);
    body["isUseCurAddress"] = isUseCurAddress;
    // The current address lists its names before its codes, as the service expects.
    body["currentProvince"] = utf8(currentProvince);
    body["currentDistrict"] = utf8(currentDistrict);
    body["currentWard"] = utf8(currentWard);
    body["currentProvinceCode"] = utf8(currentProvinceCode);
    body["currentDistrictCode"] = utf8(currentDistrictCode);
    body["currentWardCode"] = utf8(currentWardCode);
    body["currentAddress"] = utf8(currentAddress);
    body["uses"] = utf8(uses);
    return toCompactText(body);
}

}  // namespace onboarding
