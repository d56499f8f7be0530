// The permanent and current address of a lead record, which both lead shapes carry with the
// same keys in the same order: each address from its street line up to its province.
#pragma once

#include "apis/models/address_blocks.h"

namespace onboarding {

inline constexpr AddressKeys<PostalAddress, 7> kLeadResidentialKeys{{
    {"residentialAddress", &PostalAddress::detail},
    {"residentialWard", &PostalAddress::ward},
    {"residentialWardCode", &PostalAddress::wardCode},
    {"residentialDistrict", &PostalAddress::district},
    {"residentialDistrictCode", &PostalAddress::districtCode},
    {"residentialProvince", &PostalAddress::province},
    {"residentialProvinceCode", &PostalAddress::provinceCode},
}};

inline constexpr AddressKeys<PostalAddress, 7> kLeadCurrentKeys{{
    {"currentAddress", &PostalAddress::detail},
    {"currentWard", &PostalAddress::ward},
    {"currentWardCode", &PostalAddress::wardCode},
    {"currentDistrict", &PostalAddress::district},
    {"currentDistrictCode", &PostalAddress::districtCode},
    {"currentProvince", &PostalAddress::province},
    {"currentProvinceCode", &PostalAddress::provinceCode},
}};

template <typename Data>
void readLeadAddresses(const JsonFields& fields, Data& data) {
    readAddress(fields, kLeadResidentialKeys, data.residential);
    readAddress(fields, kLeadCurrentKeys, data.current);
}

template <typename Data>
void writeLeadAddresses(Json& map, const Data& data) {
    writeAddress(map, kLeadResidentialKeys, data.residential);
    writeAddress(map, kLeadCurrentKeys, data.current);
}

}  // namespace onboarding
