// The description blocks of a card product (a title with the bank's icon, then its lines
// with bullets) inside the dotted frame that both card views draw around them.
#pragma once

#include <QFrame>

#include "apis/models/response/card_info_response_model.h"

namespace onboarding {

class EKycCardDescription : public QFrame {
    Q_OBJECT

public:
    // `picture`: a widget shown at the top of the frame (the chooser's tiles put the card's
    // picture there), or none.
    explicit EKycCardDescription(const EKycCard& card, QWidget* picture = nullptr,
                                 QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace onboarding
