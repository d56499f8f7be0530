#include "apis/models/request/four_point_two_request_model.h"

#include "apis/models/json_fields.h"

namespace onboarding {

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
    body["receiveAtHomeDetail"] = utf8(receiveAtHomeDetail);
    body["receiveAtHomeDistrict"] = utf8(receiveAtHomeDistrict);
    body["receiveAtHomeDistrictCode"] = utf8(receiveAtHomeDistrictCode);
    body["receiveAtHomeProvince"] = utf8(receiveAtHomeProvince);
    body["receiveAtHomeProvinceCode"] = utf8(receiveAtHomeProvinceCode);
    body["receiveAtHomeWards"] = utf8(receiveAtHomeWards);
    body["receiveAtHomeWardsCode"] = utf8(receiveAtHomeWardsCode);
    body["receiveCardBranchCode"] = utf8(receiveCardBranchCode);
    // The service takes the security question and the user name in the middle of the branch
    // fields, not where the record declares them.
    body["secretQuestion"] = utf8(secretQuestion);
    body["userNameRegisterLuma"] = utf8(userNameRegisterLuma);
    body["receiveCardBranchAddress"] = utf8(receiveCardBranchAddress);
    body["receiveCardBranchProvince"] = utf8(receiveCardBranchProvince);
    body["receiveCardBranchProvinceCode"] = utf8(receiveCardBranchProvinceCode);
    body["receiveCardBranchDistrict"] = utf8(receiveCardBranchDistrict);
    body["receiveCardBranchDistrictCode"] = utf8(receiveCardBranchDistrictCode);
    body["receiveCardBranchName"] = utf8(receiveCardBranchName);
    return toCompactText(body);
}

}  // namespace onboarding
