#include "apis/models/response/finish_response_model.h"

#include <array>
#include <utility>

namespace onboarding {

namespace {

using Data = FinishResponseModel::Data;

const std::array<std::pair<const char*, QString Data::*>, 21>& dataKeys() {
    static const std::array<std::pair<const char*, QString Data::*>, 21> keys{{
        {"code", &Data::code},
        {"message", &Data::message},
        {"status", &Data::status},
        {"cif", &Data::cif},
        {"accountNumber", &Data::accountNumber},
        {"debitCardNumber", &Data::debitCardNumber},
        {"tarskUserName", &Data::tarskUserName},
        {"tarskReason", &Data::tarskReason},
        {"fee", &Data::fee},
        {"registerFATCAStatus", &Data::registerFATCAStatus},
        {"updateCifStatus", &Data::updateCifStatus},
        {"tarskStatus", &Data::tarskStatus},
        {"van", &Data::van},
        {"holdStatus", &Data::holdStatus},
        {"timeOfHolding", &Data::timeOfHolding},
        {"accountNumberTransactionId", &Data::accountNumberTransactionId},
        {"sessionId", &Data::sessionId},
        {"fullName", &Data::fullName},
        {"cardName", &Data::cardName},
        {"addressBranch", &Data::addressBranch},
        {"addressReceiveCard", &Data::addressReceiveCard},
    }};
    return keys;
}

}  // namespace

Data Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    for (const auto& [key, member] : dataKeys()) {
        fields.read(key, data.*member);
    }
    return data;
}

Json Data::toJson() const {
    Json map = Json::object();
    for (const auto& [key, member] : dataKeys()) {
        map[key] = jsonText(this->*member);
    }
    return map;
}

QString Data::toJsonString() const {
    return toCompactText(toJson());
}

FinishResponseModel FinishResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    FinishResponseModel model;
    fields.read("data", model.data);
    model.readEnvelope(fields, requirePath);
    return model;
}

QString FinishResponseModel::toJsonString() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = utf8(data.toJsonString());
    return toCompactText(map);
}

}  // namespace onboarding
