/*
 * Decodes the card catalogue: the answer's "data" holds a "cards" list, each entry an EKycCard
 * carrying a list of DescriptionNew blocks. EKycCard has no toJson, so Data::toJson writes each
 * card inline with only the five members EKycCard keeps; keys that are only tested, such as
 * "subTitle", are lost on a round trip.
 */
#include "apis/models/response/card_info_response_model.h"

namespace onboarding {

DescriptionNew DescriptionNew::fromJson(const Json& json) {
    const JsonFields fields(json);
    DescriptionNew block;
    fields.read("content", block.content);
    fields.read("title", block.title);
    return block;
}

// Writes "title" before "content", the reverse of the reading order.
Json DescriptionNew::toJson() const {
    Json map = Json::object();
    map["title"] = jsonText(title);
    map["content"] = jsonList(content);
    return map;
}

EKycCard EKycCard::fromJson(const Json& json) {
    const JsonFields fields(json);
    EKycCard card;
    // This read is outside the try block, so a DecodeError from "descriptionNew" leaves this
    // function and fails the whole catalogue.
    fields.read("descriptionNew", card.descriptionNew);
    // Example: if "urlImg" has the wrong type, cardType and title stay as read, while urlImg and
    // description keep their empty defaults.
    try {
        fields.read("cardType", card.cardType);
        fields.read("title", card.title);
        fields.test<QString>("subTitle");
        fields.read("urlImg", card.urlImg);
        fields.readArray("description", card.description);
        fields.test<QString>("subTitleNewCard");
        fields.test<QString>("descriptionInfoCard");
        fields.test<QString>("subTitleInfoCard");
        fields.test<QString>("instructionLink");
    } catch (const DecodeError&) {
        // The catalogue stays usable with a half-read card; see the class comment.
    }
    return card;
}

CardInfoResponseModel::Data CardInfoResponseModel::Data::fromJson(const Json& json) {
    const JsonFields fields(json);
    Data data;
    fields.read("cards", data.lstCard);
    return data;
}

Json CardInfoResponseModel::Data::toJson() const {
    Json cards = Json::array();
    for (const EKycCard& card : lstCard) {
        Json map = Json::object();
        map["descriptionNew"] = jsonList(card.descriptionNew);
        map["cardType"] = jsonText(card.cardType);
        map["title"] = jsonText(card.title);
        map["urlImg"] = jsonText(card.urlImg);
        Json description = Json::array();
        // The description entries are copied as raw JSON values, unchanged.
        for (const Json& value : card.description) {
            description.push_back(value);
        }
        map["description"] = std::move(description);
        cards.push_back(std::move(map));
    }
    Json map = Json::object();
    map["cards"] = std::move(cards);
    return map;
}

CardInfoResponseModel CardInfoResponseModel::fromJson(const Json& json) {
    const JsonFields fields(json);
    CardInfoResponseModel model;
    fields.read("data", model.data);
    model.readEnvelope(fields);
    return model;
}

Json CardInfoResponseModel::toJson() const {
    Json map = BaseResponseModel::toJson();
    map["data"] = data.toJson();
    return map;
}

}  // namespace onboarding
