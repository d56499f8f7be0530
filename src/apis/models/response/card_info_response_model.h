// The card catalogue offered on the services screen.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

// One block of a card's description.
class DescriptionNew {
public:
    QString title;
    QStringList content;

    static DescriptionNew fromJson(const Json& json);
    Json toJson() const;
};

// One card product. Only "descriptionNew" fails the catalogue when malformed: a wrong type in
// the other keys ends the reading of that card quietly, and the card keeps what was read so far
// (the rest stays at its defaults).
class EKycCard {
public:
    QString cardType;
    QString title;
    QString urlImg;
    QList<DescriptionNew> descriptionNew;
    QList<Json> description;  // taken as the service sends it

    static EKycCard fromJson(const Json& json);
};

class CardInfoResponseModel : public BaseResponseModel {
public:
    struct Data {
        QList<EKycCard> lstCard;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static CardInfoResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
