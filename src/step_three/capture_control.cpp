/*
 * Draws an 80 by 80 button that shows its icon, or, while loading, a light grey ring with a darker
 * 100-degree arc that moves 30 degrees every 50 ms. setLoading(true) starts the motion through
 * spin(), which schedules itself again on each tick. setLoading(false) stops it by cancelling the
 * pending timer. Presses while loading do not emit capture().
 */
#include "step_three/capture_control.h"

#include <QPainter>

#include "components/ekyc_style.h"

namespace onboarding {
namespace {
// Delay between two spinner ticks: at 30 degrees a tick, one full turn takes 12 ticks, 600 ms.
constexpr Milliseconds kSpinStep{50};
}

CaptureControl::CaptureControl(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("capture_control"));
    setFixedSize(80, 80);
    setCursor(Qt::PointingHandCursor);
    setIcon(QIcon(ekyc_style::assetPath(QStringLiteral("./assets/images/ic_capture.png"))));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!_loading) {
            emit capture();
        }
    });
}

void CaptureControl::setPicture(const QString& asset) {
    setIcon(QIcon(ekyc_style::assetPath(asset)));
    update();
}

void CaptureControl::setLoading(bool loading) {
    // An unchanged value returns here, so a second setLoading(true) does not start a second chain
    // of ticks.
    if (_loading == loading) {
        return;
    }
    _loading = loading;
    if (loading) {
        spin();
    } else {
        _spinner.cancel();
    }
    update();
}

void CaptureControl::spin() {
    _spinner = Clock::instance().singleShot(
        kSpinStep,
        [this] {
            // Stays within 0 to 330 in steps of 30: 330 + 30 wraps to 0.
            _angle = (_angle + 30) % 360;
            update();
            // Schedules the next tick; the chain runs until setLoading(false) cancels _spinner.
            spin();
        },
        this);
}

void CaptureControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!_loading) {
        icon().paint(&painter, rect());
        return;
    }
    // Inset by the pen width so the 4-wide stroke stays inside the widget.
    const QRectF ring = QRectF(rect()).adjusted(4, 4, -4, -4);
    painter.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 4));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 4, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise; negating the angle makes
    // the arc advance clockwise.
    painter.drawArc(ring, -_angle * 16, 100 * 16);
}

}  // namespace onboarding
