#include "step_four/components/single_card/ekyc_single_card.h"

#include <QVBoxLayout>

#include "components/ekyc_medium_text.h"
#include "step_four/components/ekyc_card_description.h"
#include "step_four/components/ekyc_card_picture.h"

namespace onboarding {

EKycSingleCard::EKycSingleCard(const QString& cardName, const QString& imageUrl,
                               QList<EKycCardModel> cards, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_single_card"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    _picture = new EKycCardPicture(imageUrl, this);
    column->addWidget(_picture, 0, Qt::AlignHCenter);
    auto* name = new EKycMediumText(cardName, 14, QFont::DemiBold, false, Qt::AlignHCenter, this);
    name->setObjectName(QStringLiteral("ekyc_single_card_name"));
    column->addWidget(name);
    // The description is the first entry's, whatever name and picture were passed.
    auto* description =
        new EKycCardDescription(cards.isEmpty() ? EKycCard{} : cards.first().card, nullptr, this);
    auto* inset = new QVBoxLayout;
    // The services screen's column already stands 16 units in from both sides.
    inset->setContentsMargins(0, 0, 0, 0);
    inset->addWidget(description);
    column->addLayout(inset);
}

}  // namespace onboarding
