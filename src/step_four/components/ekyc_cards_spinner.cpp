/*
 * Draws a brand-coloured ring with a quarter gap that turns 30 degrees on each 50 ms tick of the
 * module clock. Each tick advances `_angle` and asks for a repaint, and `paintEvent` draws the arc
 * starting from that angle.
 */
#include "step_four/components/ekyc_cards_spinner.h"

#include <QPainter>

#include "components/ekyc_style.h"

namespace onboarding {

EKycCardsSpinner::EKycCardsSpinner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_cards_spinner"));
    setFixedHeight(48);
    _turn = Clock::instance().periodic(
        Milliseconds(50),
        [this] {
            // The angle wraps within 0..359: 330 + 30 gives 0, so a full turn takes 12 ticks, or
            // 600 ms.
            _angle = (_angle + 30) % 360;
            update();
        },
        this);
}

EKycCardsSpinner::~EKycCardsSpinner() {
    _turn.cancel();
}

void EKycCardsSpinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ekyc_style::brandColor(), 3, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring(width() / 2.0 - 12, height() / 2.0 - 12, 24, 24);
    // Qt counts arc angles in sixteenths of a degree. A negative start moves the arc clockwise as
    // `_angle` grows, and the 270-degree span leaves a quarter open.
    painter.drawArc(ring, -_angle * 16, 270 * 16);
}

}  // namespace onboarding
