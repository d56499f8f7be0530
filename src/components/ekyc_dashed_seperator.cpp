/*
 * Draws evenly spread dashes of 5 pixels across the widget's width, one per 10 pixels.
 */
#include "components/ekyc_dashed_seperator.h"

#include <QPainter>
#include <cmath>

namespace onboarding {

namespace {

constexpr qreal kDash = 5;
constexpr qreal kPitch = 10;

}  // namespace

EKycDashedSeperator::EKycDashedSeperator(qreal height, const QColor& color, QWidget* parent)
    : QWidget(parent), _height(height), _color(color) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is rounded up to whole pixels and never goes below 1; a height of 0.5 gives 1.
    setFixedHeight(std::max(1, static_cast<int>(std::ceil(height))));
}

std::vector<qreal> EKycDashedSeperator::dashStarts(qreal width) {
    // A width under 10 gives no dashes at all.
    const int count = width > 0 ? static_cast<int>(std::floor(width / kPitch)) : 0;
    std::vector<qreal> starts;
    starts.reserve(count);
    if (count == 1) {
        // A single dash has no space to share out: it sits at the left end.
        starts.push_back(0);
        return starts;
    }
    // The gaps are stretched so the last dash ends flush at the right edge; at width 45 there are
    // 4 dashes, the step is 40/3 ≈ 13.3, and they start at 0, 13.3, 26.7 and 40.
    const qreal step = count > 1 ? (width - kDash) / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        starts.push_back(i * step);
    }
    return starts;
}

QSize EKycDashedSeperator::sizeHint() const {
    return {0, height()};
}

void EKycDashedSeperator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (const qreal x : dashStarts(width())) {
        painter.fillRect(QRectF(x, 0, kDash, _height), _color);
    }
}

}  // namespace onboarding
