/*
 * Turns catalogue cards into view models in list order, with each model's position stored as its
 * index. It also serialises a model to JSON with its index, name, description entries, image and
 * type. The full card record is left out of the JSON.
 */
#include "step_four/components/multiple_cards/ekyc_card_model.h"

namespace onboarding {

Json EKycCardModel::toJson() const {
    Json json = Json::object();
    json["index"] = index;
    json["cardName"] = jsonText(cardName);
    Json description = Json::array();
    for (const Json& entry : cardDescription) {
        description.push_back(entry);
    }
    json["cardDescription"] = std::move(description);
    json["cardImage"] = jsonText(cardImage);
    json["cardType"] = jsonText(cardType);
    return json;
}

QList<EKycCardModel> cardModelsOf(const QList<EKycCard>& cards) {
    QList<EKycCardModel> models;
    for (int position = 0; position < cards.size(); ++position) {
        const EKycCard& card = cards[position];
        // Each model also keeps a copy of the whole card, which the tile's description view reads.
        models.append({position, card.title, card.description, card.urlImg, card.cardType, card});
    }
    return models;
}

}  // namespace onboarding
