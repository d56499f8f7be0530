// What the picture-drawing tools of this folder draw on: a transparent image at three times the
// size the screens show, painted in the screen's own points so that the drawings read in the
// sizes the layouts name.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

namespace drawings {

inline constexpr qreal kScale = 3;
inline const QColor kGreen{0x00, 0x8C, 0x5A};

// A picture of `width` × `height` screen points: `paint(QPainter&)` draws it, antialiased, on a
// transparent ground.
template <typename Paint>
QImage drawn(qreal width, qreal height, Paint paint) {
    QImage image(qRound(width * kScale), qRound(height * kScale), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(kScale, kScale);
    paint(p);
    p.end();
    return image;
}

}  // namespace drawings
