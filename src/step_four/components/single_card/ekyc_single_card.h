// The one card product offered when the catalogue holds a single card: its picture, its name
// and the description of the first entry. It has no action.
#pragma once

#include <QList>
#include <QWidget>

#include "step_four/components/multiple_cards/ekyc_card_model.h"

namespace onboarding {

class EKycCardPicture;

class EKycSingleCard : public QWidget {
    Q_OBJECT

public:
    // `cards` is not empty: the screen shows a spinner instead while the catalogue is.
    EKycSingleCard(const QString& cardName, const QString& imageUrl, QList<EKycCardModel> cards,
                   QWidget* parent = nullptr);

    EKycCardPicture* picture() const { return _picture; }

private:
    EKycCardPicture* _picture;
};

}  // namespace onboarding
