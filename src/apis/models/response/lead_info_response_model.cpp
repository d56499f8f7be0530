/*
 * Decodes the saved application in the form-4.2 shape. Data::fromJson walks the record's keys in
 * their order, keeping some values and checking the rest through testTexts or test without storing
 * them. The two postal addresses come from the shared lead key tables. The receive-card branch is
 * split between its code, read on its own, and six branch keys read near the end. Data::toJson
 * writes back only the kept values.
 */
#include "apis/models/response/lead_info_response_model.h"

#include "apis/models/response/lead_address_fields.h"

namespace onboarding {

using LeadData = LeadInfoResponseModel::Data;

namespace {

// Checks each key as text and keeps nothing; it is used for runs of keys that Data does not hold.
void testTexts(const JsonFields& fields, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        fields.test<QString>(key);
    }
}

// The saved branch's keys after its code, which stands far before them in this record.
constexpr AddressKeys<BranchAddress, 6> kLeadBranchKeys{{
    {"receiveCardBranchProvince", &BranchAddress::province},
    {"receiveCardBranchProvinceCode", &BranchAddress::provinceCode},
    {"receiveCardBranchDistrict", &BranchAddress::district},
    {"receiveCardBranchDistrictCode", &BranchAddress::districtCode},
    {"receiveCardBranchName", &BranchAddress::name},
    {"receiveCardBranchAddress", &BranchAddress::address},
}};

}  // namespace

LeadData LeadData::fromJson(const Json& json) {
    const JsonFields fields(json);
    LeadData data;
    // The record's first keys are only checked; "type" is the first value kept.
    testTexts(fields, {"id", "lastStepName", "lastStepCode"});
    fields.read("type", data.type);
    testTexts(fields,
              {"isEtb", "status", "kycStatus", "kycStatusCreateDate", "kss1Status", "kss2Status"});
    fields.read("phone", data.phone);
    fields.test<QString>("pid");
    fields.read("email", data.email);
    testTexts(fields, {"dob", "gender", "fullName"});
    // Reads fourteen keys, residential first and then current, through the shared tables in
    // lead_address_fields.h.
    readLeadAddresses(fields, data);
    testTexts(fields, {"createdDate", "updatedDate"});
    fields.read("accountNumber", data.accountNumber);
    testTexts(fields, {"caStatus", "alCode", "receiveAtHomeProvince", "receiveAtHomeProvinceCode",
                       "receiveAtHomeDistrict", "receiveAtHomeDistrictCode", "receiveAtHomeWards",
                       "receiveAtHomeWardsCode", "receiveAtHomeDetail"});
    // The branch code sits here in the record, far from the other branch keys, so it is read alone
    // into receiveCardBranch.code; the readAddress call near the end fills the other six members
    // of the same BranchAddress.
    fields.read("receiveCardBranchCode", data.receiveCardBranch.code);
    fields.read("isRegisterCard", data.isRegisterCard);
    fields.read("isReceiveAtHome", data.isReceiveAtHome);
    fields.read("cardRegister", data.cardRegister);
    fields.read("userNameRegisterLuma", data.userNameRegisterLuma);
    fields.read("emailRegisterLuma", data.emailRegisterLuma);
    fields.read("daoCode", data.daoCode);
    fields.read("introducer", data.introducer);
    fields.read("secretQuestion", data.secretQuestion);
    fields.read("answerQuestion", data.answerQuestion);
    // "isKiraEmailExist" is only checked, as text, while the user-name flag next to it is kept as
    // a bool.
    fields.test<QString>("isKiraEmailExist");
    fields.read("isKiraUserNamelExist", data.isKiraUserNamelExist);
    // Checked as a bool and dropped; only isRegisterCardVirtual is kept.
    fields.test<bool>("isCanRegisterCardVirtual");
    fields.read("nameInCard", data.nameInCard);
    fields.read("isRegisterCardVirtual", data.isRegisterCardVirtual);
    fields.read("onlineFeeAmount", data.onlineFeeAmount);
    fields.read("feeCurrency", data.feeCurrency);
    fields.test<QString>("uses");
    readAddress(fields, kLeadBranchKeys, data.receiveCardBranch);
    fields.test<QString>("companyCif");
    fields.read("isUseCurAddress", data.isUseCurAddress);
    testTexts(fields, {"pidIssueDate", "pidIssueLoc"});
    return data;
}

Json LeadData::toJson() const {
    Json map = Json::object();
    map["type"] = jsonText(type);
    map["phone"] = jsonText(phone);
    map["email"] = jsonText(email);
    writeLeadAddresses(map, *this);
    map["accountNumber"] = jsonText(accountNumber);
    // Written separately from the six branch keys that writeAddress adds at the end, as in the
    // reading.
    map["receiveCardBranchCode"] = jsonText(receiveCardBranch.code);
    // The optional flags go through jsonFlag, while the plain bools isKiraUserNamelExist and
    // isUseCurAddress are assigned directly.
    map["isRegisterCard"] = jsonFlag(isRegisterCard);
    map["isReceiveAtHome"] = jsonFlag(isReceiveAtHome);
    map["cardRegister"] = jsonText(cardRegister);
    map["userNameRegisterLuma"] = jsonText(userNameRegisterLuma);
    map["emailRegisterLuma"] = jsonText(emailRegisterLuma);
    map["daoCode"] = jsonText(daoCode);
    map["introducer"] = jsonText(introducer);
    map["secretQuestion"] = jsonText(secretQuestion);
    map["answerQuestion"] = jsonText(answerQuestion);
    map["isKiraUserNamelExist"] = isKiraUserNamelExist;
    map["nameInCard"] = jsonText(nameInCard);
    map["isRegisterCardVirtual"] = jsonFlag(isRegisterCardVirtual);
    map["onlineFeeAmount"] = jsonText(onlineFeeAmount);
    map["feeCurrency"] = jsonText(feeCurrency);
    writeAddress(map, kLeadBranchKeys, receiveCardBranch);
    map["isUseCurAddress"] = isUseCurAddress;
    return map;
}

LeadInfoResponseModel LeadInfoResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    LeadInfoResponseModel model;
    fields.read("data", model.data);
    model.readEnvelope(fields);
    return model;
}

Json LeadInfoResponseModel::toJson() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
