/*
 * Maps the answer to the account hold to and from JSON. Data reads and writes six keys, the id as
 * a number and the rest as text. The whole answer reads "data" and then the envelope, and toJson
 * starts from the base envelope's map and adds "data".
 */
#include "apis/models/response/select_account_response_model.h"

namespace onboarding {

SelectAccountResponseModel::Data SelectAccountResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.read("id", data.id);
    fields.read("accountNumber", data.accountNumber);
    fields.read("status", data.status);
    fields.read("createdDate", data.createdDate);
    fields.read("updatedDate", data.updatedDate);
    fields.read("alCode", data.alCode);
    return data;
}

Json SelectAccountResponseModel::Data::toJson() const {
    Json map = Json::object();
    map["id"] = id;
    map["accountNumber"] = jsonText(accountNumber);
    map["status"] = jsonText(status);
    map["createdDate"] = jsonText(createdDate);
    map["updatedDate"] = jsonText(updatedDate);
    map["alCode"] = jsonText(alCode);
    return map;
}

SelectAccountResponseModel SelectAccountResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    SelectAccountResponseModel model;
    fields.read("data", model.data);
    // Unlike the search answer, readEnvelope gets no second argument here.
    model.readEnvelope(fields);
    return model;
}

Json SelectAccountResponseModel::toJson() const {
    // Starting from the base map puts "data" beside the envelope keys in one object.
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
