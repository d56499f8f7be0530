// The card place of the services form while the card catalogue is on its way: a turning ring,
// moved by the module's clock.
#pragma once

#include <QWidget>

#include "helpers/clock.h"

namespace onboarding {

class EKycCardsSpinner : public QWidget {
public:
    explicit EKycCardsSpinner(QWidget* parent);
    ~EKycCardsSpinner() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Timer _turn;
    int _angle = 0;
};

}  // namespace onboarding
