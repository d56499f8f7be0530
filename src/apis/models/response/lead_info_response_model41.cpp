/*
 * Decodes the saved application in the form-4.1 shape. Of the record's keys only isEtb, gender,
 * the two addresses, isUseCurAddress and uses are kept; the rest are checked and dropped. toJson
 * writes back just those.
 */
#include "apis/models/response/lead_info_response_model41.h"

#include "apis/models/response/lead_address_fields.h"

namespace onboarding {

using Lead41Data = LeadInfoResponseModel41::Data;

Lead41Data Lead41Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Lead41Data data;
    // "id" is checked as an integer here, while the form-4.2 reader checks it as text.
    fields.test<qint64>("id");
    for (const char* key : {"lastStepName", "type", "channel"}) {
        fields.test<QString>(key);
    }
    // "isEtb" is kept as text, not as a bool.
    fields.read("isEtb", data.isEtb);
    for (const char* key : {"daoSale", "t24FullName", "status", "phone", "pid", "email", "dob"}) {
        fields.test<QString>(key);
    }
    fields.read("gender", data.gender);
    fields.test<QString>("fullName");
    readLeadAddresses(fields, data);
    // "isUSCitizen" is checked as a bool but not kept.
    fields.test<bool>("isUSCitizen");
    fields.read("isUseCurAddress", data.isUseCurAddress);
    fields.read("uses", data.uses);
    for (const char* key : {"createdDate", "updatedDate", "pidIssueDate", "pidIssueLoc"}) {
        fields.test<QString>(key);
    }
    return data;
}

Json Lead41Data::toJson() const {
    Json map = Json::object();
    map["isEtb"] = jsonText(isEtb);
    map["gender"] = jsonText(gender);
    writeLeadAddresses(map, *this);
    map["isUseCurAddress"] = isUseCurAddress;
    map["uses"] = jsonText(uses);
    return map;
}

LeadInfoResponseModel41 LeadInfoResponseModel41::fromJson(const Json& json) {
    const JsonFields fields(json);
    LeadInfoResponseModel41 model;
    fields.read("data", model.data);
    model.readEnvelope(fields);
    return model;
}

Json LeadInfoResponseModel41::toJson() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
