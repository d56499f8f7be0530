/*
 * Reads the referrer lookup answer. Inside "data" only "name" is kept; "id" is checked as an
 * integer and the other keys as text. toJson writes back just the name under "data".
 */
#include "apis/models/response/dao_response_model.h"

namespace onboarding {

DAOResponseModel::Data DAOResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.test<qint64>("id");
    fields.read("name", data.name);
    for (const char* key : {"area", "deliveryPoint", "deptLevel", "deptParent", "misId",
                            "HHCompany", "HHBName", "LDCoCode"}) {
        fields.test<QString>(key);
    }
    return data;
}

Json DAOResponseModel::Data::toJson() const {
    Json map = Json::object();
    map["name"] = jsonText(name);
    return map;
}

DAOResponseModel DAOResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    DAOResponseModel model;
    fields.read("data", model.data);
    // No envelope key is required, so absent ones stay empty.
    model.readEnvelope(fields);
    return model;
}

Json DAOResponseModel::toJson() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
