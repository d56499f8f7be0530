/*
 * Paints an outlined button with rounded corners, a brand-coloured border and the title centred in
 * brand colour. It is fixed to its size hint and runs the given callback on each click.
 */
#include "step_four/components/ekyc_detail_button.h"

#include <QPainter>

#include "components/ekyc_style.h"

namespace onboarding {

EKycDetailButton::EKycDetailButton(const QString& title, std::function<void()> onPressed,
                                   QWidget* parent)
    : QAbstractButton(parent) {
    setObjectName(QStringLiteral("ekyc_detail_button"));
    setText(title);
    setFont(ekyc_style::medium(14));
    setCursor(Qt::PointingHandCursor);
    // The size is pinned to the 63 by 29 hint, so the widget does not grow to fit a longer title.
    setFixedSize(sizeHint());
    // The callback is moved into the lambda. An empty callback makes a click do nothing.
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) {
            onPressed();
        }
    });
}

void EKycDetailButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor brand = ekyc_style::brandColor();
    painter.setPen(QPen(brand, 1));
    painter.setBrush(QColor::fromRgba(0xCCFFFFFF));
    // The half-pixel inset keeps the 1-pixel pen wholly inside the widget, so the border is not
    // clipped at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.setPen(brand);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace onboarding
