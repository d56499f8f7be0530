/*
 * Writes the account number as a string, then isPhone as a JSON boolean, in that order.
 */
#include "apis/models/request/select_special_account_request_model.h"

#include "apis/models/json_fields.h"

namespace onboarding {

QString SelectSpecialAccountRequestModel::toJson() const {
    Json body = Json::object();
    body["accountNumber"] = utf8(accountNumber);
    body["isPhone"] = isPhone;
    return toCompactText(body);
}

}  // namespace onboarding
