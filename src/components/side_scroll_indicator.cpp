#include "components/side_scroll_indicator.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "components/ekyc_style.h"

namespace onboarding {
namespace {

constexpr int kThickness = 3;
// Off the viewport's bottom and side edges, so that the rounded ends show whole.
constexpr int kInset = 3;
// However long the row, the thumb stays long enough to be seen.
constexpr int kShortestThumb = 24;

QColor thumbColor() {
    QColor grey = ekyc_style::mutedGrey;
    grey.setAlpha(150);
    return grey;
}

}  // namespace

SideScrollIndicator::SideScrollIndicator(QAbstractScrollArea* area) : QWidget(area), _area(area) {
    setObjectName(QStringLiteral("side_scroll_indicator"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QScrollBar* bar = area->horizontalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, &SideScrollIndicator::follow);
    connect(bar, &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    // The viewport's size sets the track's length and the part in view, with no change of range
    // when the row grows as much as the viewport.
    area->viewport()->installEventFilter(this);
    follow();
}

QRect SideScrollIndicator::thumb() const {
    const QScrollBar* bar = _area->horizontalScrollBar();
    const int track = width();
    const int range = bar->maximum() - bar->minimum();
    if (range <= 0) {
        return rect();
    }
    const int length =
        std::clamp(static_cast<int>(qint64(track) * bar->pageStep() / (range + bar->pageStep())),
                   std::min(kShortestThumb, track), track);
    const int left =
        static_cast<int>(qint64(track - length) * (bar->value() - bar->minimum()) / range);
    return {left, 0, length, height()};
}

bool SideScrollIndicator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) {
        follow();
    }
    return QWidget::eventFilter(watched, event);
}

void SideScrollIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColor());
    painter.drawRoundedRect(QRectF(thumb()), kThickness / 2.0, kThickness / 2.0);
}

void SideScrollIndicator::follow() {
    const QScrollBar* bar = _area->horizontalScrollBar();
    const QRect viewport = _area->viewport()->geometry();
    setGeometry(viewport.left() + kInset, viewport.bottom() + 1 - kInset - kThickness,
                std::max(0, viewport.width() - 2 * kInset), kThickness);
    setVisible(bar->maximum() > bar->minimum());
    raise();
    update();
}

}  // namespace onboarding
