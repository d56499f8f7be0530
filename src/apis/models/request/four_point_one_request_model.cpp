/*
 * Writes the form 4.1 body in a fixed key order: gender, US citizenship, the permanent address,
 * the flag for using the current address, the current address, and the uses. Json keeps insertion
 * order, so this order is the order on the wire. Each address goes through its own key table,
 * which carries its prefix and order.
 */
#include "apis/models/request/four_point_one_request_model.h"

#include "apis/models/json_fields.h"

namespace onboarding {
namespace {

// Each name is followed by its code, level by level, with the street line last.
constexpr AddressKeys<PostalAddress, 7> kFormOneResidentialKeys{{
    {"residentialProvince", &PostalAddress::province},
    {"residentialProvinceCode", &PostalAddress::provinceCode},
    {"residentialDistrict", &PostalAddress::district},
    {"residentialDistrictCode", &PostalAddress::districtCode},
    {"residentialWard", &PostalAddress::ward},
    {"residentialWardCode", &PostalAddress::wardCode},
    {"residentialAddress", &PostalAddress::detail},
}};

// The current address lists its names before its codes, as the service expects.
constexpr AddressKeys<PostalAddress, 7> kFormOneCurrentKeys{{
    {"currentProvince", &PostalAddress::province},
    {"currentDistrict", &PostalAddress::district},
    {"currentWard", &PostalAddress::ward},
    {"currentProvinceCode", &PostalAddress::provinceCode},
    {"currentDistrictCode", &PostalAddress::districtCode},
    {"currentWardCode", &PostalAddress::wardCode},
    {"currentAddress", &PostalAddress::detail},
}};

}  // namespace

// Both flags are sent as JSON booleans. Every text is sent as a string, even when it is empty.
QString FourPointOneRequestModel::toJson() const {
    Json body = Json::object();
    body["gender"] = utf8(gender);
    body["isUSCitizen"] = isUSCitizen;
    writeAddress(body, kFormOneResidentialKeys, residential);
    body["isUseCurAddress"] = isUseCurAddress;
    writeAddress(body, kFormOneCurrentKeys, current);
    body["uses"] = utf8(uses);
    return toCompactText(body);
}

}  // namespace onboarding
