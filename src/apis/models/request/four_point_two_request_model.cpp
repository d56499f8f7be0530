#include "apis/models/request/four_point_two_request_model.h"

#include "apis/models/json_fields.h"

namespace onboarding {
namespace {

// The delivery address says "Detail" and "Wards", and starts with the street line.
constexpr AddressKeys<PostalAddress, 7> kReceiveAtHomeKeys{{
    {"receiveAtHomeDetail", &PostalAddress::detail},
    {"receiveAtHomeDistrict", &PostalAddress::district},
    {"receiveAtHomeDistrictCode", &PostalAddress::districtCode},
    {"receiveAtHomeProvince", &PostalAddress::province},
    {"receiveAtHomeProvinceCode", &PostalAddress::provinceCode},
    {"receiveAtHomeWards", &PostalAddress::ward},
    {"receiveAtHomeWardsCode", &PostalAddress::wardCode},
}};

// The branch's keys after its code, which the security question and the user name follow.
constexpr AddressKeys<BranchAddress, 6> kReceiveCardBranchKeys{{
    {"receiveCardBranchAddress", &BranchAddress::address},
    {"receiveCardBranchProvince", &BranchAddress::province},
    {"receiveCardBranchProvinceCode", &BranchAddress::provinceCode},
    {"receiveCardBranchDistrict", &BranchAddress::district},
    {"receiveCardBranchDistrictCode", &BranchAddress::districtCode},
    {"receiveCardBranchName", &BranchAddress::name},
}};

}  // namespace

QString FourPointTwoRequestModel::toJson() const {
    Json body = Json::object();
    body["answerQuestion"] = utf8(answerQuestion);
    body["cardRegister"] = utf8(cardRegister);
    body["daoCode"] = utf8(daoCode);
    body["email"] = utf8(email);
    body["emailRegisterLuma"] = utf8(emailRegisterLuma);
    body["isReceiveAtHome"] = jsonFlag(isReceiveAtHome);
    body["isRegisterCard"] = jsonFlag(isRegisterCard);
    body["isRegisterCardVirtual"] = jsonFlag(isRegisterCardVirtual);
    writeAddress(body, kReceiveAtHomeKeys, receiveAtHome);
    body["receiveCardBranchCode"] = utf8(receiveCardBranch.code);
    // The service takes the security question and the user name in the middle of the branch
    // fields, not where the record declares them.
    body["secretQuestion"] = utf8(secretQuestion);
    body["userNameRegisterLuma"] = utf8(userNameRegisterLuma);
    writeAddress(body, kReceiveCardBranchKeys, receiveCardBranch);
    return toCompactText(body);
}

}  // namespace onboarding
