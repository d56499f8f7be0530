/*
 * Decodes and encodes the answer to the preferred-account search. DataItem reads its six keys
 * through JsonFields and writes them back, the texts through jsonText and the VAT as a plain
 * number. The thirteen length lists of Data are reached through one table of member pointers:
 * fromJson walks it and builds each key from a counter starting at kShortest, and byLength indexes
 * it by length minus kShortest. The table order, the key names and the length index must therefore
 * stay in step.
 */
#include "apis/models/response/search_special_account_response_model.h"

namespace onboarding {

DataItem DataItem::fromJson(const Json& json) {
    const JsonFields fields(json);
    DataItem item;
    fields.read("account", item.account);
    fields.read("onlineFeeAmount", item.onlineFeeAmount);
    fields.read("offlineFeeAmount", item.offlineFeeAmount);
    fields.read("feeCurrency", item.feeCurrency);
    fields.read("vatAmount", item.vatAmount);
    fields.read("vipCode", item.vipCode);
    return item;
}

Json DataItem::toJson() const {
    Json map = Json::object();
    map["account"] = jsonText(account);
    map["onlineFeeAmount"] = jsonText(onlineFeeAmount);
    map["offlineFeeAmount"] = jsonText(offlineFeeAmount);
    map["feeCurrency"] = jsonText(feeCurrency);
    // Written as a JSON number, not through jsonText, because the field is a double.
    map["vatAmount"] = vatAmount;
    map["vipCode"] = jsonText(vipCode);
    return map;
}

namespace {

using SpecialAccounts = SearchSpecialAccountResponseModel::Data;

// The lists in key order "vip3" … "vip15".
std::array<QList<DataItem> SpecialAccounts::*, 13> lists() {
    // Position i holds length kShortest + i: index 0 is vip3 and index 12 is vip15. Reordering
    // these entries would change both the keys that fromJson reads and the list that byLength
    // returns.
    return {&SpecialAccounts::vip3,  &SpecialAccounts::vip4,  &SpecialAccounts::vip5,
            &SpecialAccounts::vip6,  &SpecialAccounts::vip7,  &SpecialAccounts::vip8,
            &SpecialAccounts::vip9,  &SpecialAccounts::vip10, &SpecialAccounts::vip11,
            &SpecialAccounts::vip12, &SpecialAccounts::vip13, &SpecialAccounts::vip14,
            &SpecialAccounts::vip15};
}

}  // namespace

const QList<DataItem>& SpecialAccounts::byLength(int length) const {
    // A static empty list, so the reference returned for an out-of-range length stays valid after
    // the call.
    static const QList<DataItem> none;
    if (length < kShortest || length > kLongest) {
        return none;
    }
    // The check above keeps the index in 0 to 12. For example, length 7 gives index 4, which is
    // vip7.
    return this->*lists()[static_cast<std::size_t>(length - kShortest)];
}

SpecialAccounts SpecialAccounts::fromJson(const Json& json) {
    const JsonFields fields(json);
    SpecialAccounts data;
    int length = kShortest;
    for (auto list : lists()) {
        // The counter is used and then incremented, so the first key is "vip3" and the thirteenth
        // is "vip15", matching the table.
        const std::string key = "vip" + std::to_string(length++);
        fields.read(key.c_str(), data.*list);
    }
    return data;
}

SearchSpecialAccountResponseModel SearchSpecialAccountResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    SearchSpecialAccountResponseModel model;
    fields.read("data", model.data);
    // The envelope is read after "data", with requireAll passed through to readEnvelope.
    model.readEnvelope(fields, requireAll);
    return model;
}

}  // namespace onboarding
