/*
 * Paints a translucent veil with a spinning arc over its parent; showing starts a periodic tick
 * that turns and repaints it, and hiding cancels that tick.
 */
#include "app/loading_overlay.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/app_shell.h"

namespace onboarding {

LoadingOverlay::LoadingOverlay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("loadingOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    hide();
}

LoadingOverlay* LoadingOverlay::of(const QWidget* context) {
    AppShell* shell = AppShell::of(context);
    return shell ? shell->loadingOverlay() : nullptr;
}

void LoadingOverlay::showOverlay() {
    if (parentWidget()) {
        setGeometry(parentWidget()->rect());
    }
    raise();
    show();
    // A repeated show keeps the running tick instead of adding a second one.
    if (!_spin.isActive()) {
        _spin = Clock::instance().periodic(
            Milliseconds(50),
            [this] {
                // 30 degrees per 50 ms tick: a full turn every 12 ticks, 600 ms; 330 wraps to 0.
                _angle = (_angle + 30) % 360;
                update();
            },
            this);
    }
}

void LoadingOverlay::hideOverlay() {
    _spin.cancel();
    hide();
}

void LoadingOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Alpha 102 of 255 gives the veil its 40 % opacity.
    painter.fillRect(rect(), QColor(128, 128, 128, 102));
    painter.setRenderHint(QPainter::Antialiasing);
    const int size = 40;
    const QRectF ring(width() / 2.0 - size / 2.0, height() / 2.0 - size / 2.0, size, size);
    painter.setPen(QPen(QColor(0x4C, 0xAF, 0x50), 4, Qt::SolidLine, Qt::RoundCap));
    // Angles are in sixteenths of a degree and negative ones run clockwise, so a growing _angle
    // turns the 270-degree arc clockwise.
    painter.drawArc(ring, -_angle * 16, 270 * 16);
}

void LoadingOverlay::mousePressEvent(QMouseEvent* event) {
    // The veil takes every touch: nothing below is usable while work is in flight.
    event->accept();
}

}  // namespace onboarding
