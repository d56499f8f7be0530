/*
 * Paints the two pictures of the completion page into transparent pixmaps, sized in logical pixels
 * and scaled by the device pixel ratio. Both pictures use the shared canvas helper and the same
 * tick stroke. The large picture layers two tinted rings, a white card with a brand band and two
 * bars, and a brand badge holding the tick. The small one is a filled brand circle with the tick.
 * All coordinates are fractions of the size, so the drawings scale with it.
 */
#include "success/success_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace onboarding {
namespace {

// The physical size is rounded from size times ratio; for example, 26 at ratio 1.5 gives 39
// pixels. Setting the ratio lets painters work in logical units.
QPixmap canvas(int size, qreal ratio) {
    QPixmap pixmap(qRound(size * ratio), qRound(size * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// Keeps the colour and replaces only its alpha, on the 0 to 255 scale.
QColor tint(const QColor& colour, int alpha) {
    QColor tinted = colour;
    tinted.setAlpha(alpha);
    return tinted;
}

// A tick inside the square (x, y, side), drawn as one stroke.
void drawTick(QPainter& painter, qreal x, qreal y, qreal side, const QColor& colour, qreal width) {
    QPainterPath tick;
    // Points are fractions of side, so the tick keeps its shape in any square. Round caps and
    // joins soften its ends.
    tick.moveTo(x + side * 0.22, y + side * 0.52);
    tick.lineTo(x + side * 0.43, y + side * 0.72);
    tick.lineTo(x + side * 0.78, y + side * 0.32);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

}  // namespace

QPixmap successPicture(int size, const QColor& brand, qreal devicePixelRatio) {
    QPixmap pixmap = canvas(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;

    // Two soft rings behind the card.
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint(brand, 28));
    painter.drawEllipse(QRectF(0, 0, s, s));
    painter.setBrush(tint(brand, 46));
    painter.drawEllipse(QRectF(s * 0.12, s * 0.12, s * 0.76, s * 0.76));

    // The account card: white with a brand-coloured band and two text lines.
    const QRectF card(s * 0.22, s * 0.32, s * 0.56, s * 0.36);
    painter.setBrush(Qt::white);
    painter.setPen(QPen(brand, s * 0.015));
    painter.drawRoundedRect(card, s * 0.05, s * 0.05);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand);
    painter.drawRect(
        QRectF(card.left(), card.top() + card.height() * 0.22, card.width(), card.height() * 0.16));
    painter.setBrush(tint(brand, 90));
    painter.drawRoundedRect(
        QRectF(card.left() + card.width() * 0.1, card.top() + card.height() * 0.58,
               card.width() * 0.45, card.height() * 0.1),
        s * 0.01, s * 0.01);
    painter.drawRoundedRect(
        QRectF(card.left() + card.width() * 0.1, card.top() + card.height() * 0.76,
               card.width() * 0.3, card.height() * 0.1),
        s * 0.01, s * 0.01);

    // The tick badge over the card's lower right corner.
    const qreal badge = s * 0.26;
    // The badge starts 60% of its size before the card's bottom-right corner, so it overlaps that
    // corner and sticks out by 40%. With size 160 the card's right edge is 124.8, the badge is
    // 41.6 wide and it spans 99.84 to 141.44, inside the canvas.
    const QRectF badgeBox(card.right() - badge * 0.6, card.bottom() - badge * 0.6, badge, badge);
    painter.setBrush(brand);
    painter.setPen(QPen(Qt::white, s * 0.02));
    painter.drawEllipse(badgeBox);
    drawTick(painter, badgeBox.left(), badgeBox.top(), badge, Qt::white, s * 0.03);
    return pixmap;
}

QPixmap checkSuccessPicture(int size, const QColor& brand, qreal devicePixelRatio) {
    QPixmap pixmap = canvas(size, devicePixelRatio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand);
    // Inset by half a pixel so the antialiased edge is not clipped at the canvas border.
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
    drawTick(painter, 0, 0, size, Qt::white, size * 0.11);
    return pixmap;
}

}  // namespace onboarding
