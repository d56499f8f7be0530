// One card product as the card views show it, made by the services screen from each record of
// the catalogue, in catalogue order.
#pragma once

#include <QList>

#include "apis/models/response/card_info_response_model.h"

namespace onboarding {

struct EKycCardModel {
    int index = 0;
    QString cardName;
    QList<Json> cardDescription;
    QString cardImage;
    QString cardType;
    EKycCard card;

    Json toJson() const;
};

QList<EKycCardModel> cardModelsOf(const QList<EKycCard>& cards);

}  // namespace onboarding
