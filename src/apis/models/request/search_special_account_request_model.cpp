/*
 * Writes range, suffix and isPhone in that order; range and suffix are strings even when empty.
 */
#include "apis/models/request/search_special_account_request_model.h"

#include "apis/models/json_fields.h"

namespace onboarding {

QString SearchSpecialAccountRequestModel::toJson() const {
    Json body = Json::object();
    body["range"] = utf8(range);
    body["suffix"] = utf8(suffix);
    body["isPhone"] = isPhone;
    return toCompactText(body);
}

}  // namespace onboarding
