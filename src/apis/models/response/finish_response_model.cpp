/*
 * Maps the account-opening result to and from JSON. Data's 21 text members are bound to their keys
 * once, in the dataKeys table. Data::fromJson and Data::toJson both walk that table in the same
 * order, so a member must appear there to be read or written at all.
 * FinishResponseModel::toJsonString nests Data's compact text as a string value.
 */
#include "apis/models/response/finish_response_model.h"

#include <array>
#include <utility>

namespace onboarding {

namespace {

using FinishData = FinishResponseModel::Data;

const std::array<std::pair<const char*, QString FinishData::*>, 21>& dataKeys() {
    // The array size must match the number of rows; a new Data member needs one row here and the
    // count raised by one.
    static const std::array<std::pair<const char*, QString FinishData::*>, 21> keys{{
        {"code", &FinishData::code},
        {"message", &FinishData::message},
        {"status", &FinishData::status},
        {"cif", &FinishData::cif},
        {"accountNumber", &FinishData::accountNumber},
        {"debitCardNumber", &FinishData::debitCardNumber},
        {"tarskUserName", &FinishData::tarskUserName},
        {"tarskReason", &FinishData::tarskReason},
        {"fee", &FinishData::fee},
        {"registerFATCAStatus", &FinishData::registerFATCAStatus},
        {"updateCifStatus", &FinishData::updateCifStatus},
        {"tarskStatus", &FinishData::tarskStatus},
        {"van", &FinishData::van},
        {"holdStatus", &FinishData::holdStatus},
        {"timeOfHolding", &FinishData::timeOfHolding},
        {"accountNumberTransactionId", &FinishData::accountNumberTransactionId},
        {"sessionId", &FinishData::sessionId},
        {"fullName", &FinishData::fullName},
        {"cardName", &FinishData::cardName},
        {"addressBranch", &FinishData::addressBranch},
        {"addressReceiveCard", &FinishData::addressReceiveCard},
    }};
    return keys;
}

}  // namespace

FinishData FinishData::fromJson(const Json& json) {
    const JsonFields fields(json);
    FinishData data;
    for (const auto& [key, member] : dataKeys()) {
        fields.read(key, data.*member);
    }
    return data;
}

Json FinishData::toJson() const {
    Json map = Json::object();
    for (const auto& [key, member] : dataKeys()) {
        map[key] = jsonText(this->*member);
    }
    return map;
}

QString FinishData::toJsonString() const {
    return toCompactText(toJson());
}

FinishResponseModel FinishResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    FinishResponseModel model;
    fields.read("data", model.data);
    // Only "path" is required of the envelope here; the other four keys may be absent and then
    // stay empty.
    model.readEnvelope(fields, requirePath);
    return model;
}

QString FinishResponseModel::toJsonString() const {
    Json map = BaseResponseModel::toJson();
    // Anyone reading this text must parse "data" a second time to get its object.
    map["data"] = utf8(data.toJsonString());
    return toCompactText(map);
}

}  // namespace onboarding
