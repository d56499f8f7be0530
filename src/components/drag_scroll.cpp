/*
 * Turns horizontal mouse drags over a scroll area's row into scrolling. A left press records its x
 * and the bar's value, a move past the drag distance starts a drag that sets the bar from that
 * value, and the release ends it. A Shift wheel turn that is mostly vertical is resent to the
 * horizontal bar as a sideways turn.
 */
#include "components/drag_scroll.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace onboarding {

DragScroll::DragScroll(QScrollArea* area) : QObject(area), _area(area) {}

bool DragScroll::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* press = static_cast<QMouseEvent*>(event);
            if (press->button() == Qt::LeftButton) {
                _pressX = press->globalPosition().x();
                _startValue = _area->horizontalScrollBar()->value();
                _dragging = false;
                _pressed = true;
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* move = static_cast<QMouseEvent*>(event);
            if (!_pressed || !(move->buttons() & Qt::LeftButton)) {
                break;
            }
            const qreal moved = move->globalPosition().x() - _pressX;
            // Only the horizontal distance counts. Once the drag starts, a watched button is let
            // go so it no longer looks pressed.
            if (!_dragging && std::abs(moved) >= QApplication::startDragDistance()) {
                _dragging = true;
                if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                    button->setDown(false);
                }
            }
            if (_dragging) {
                // The content follows the finger: from value 100, a drag 30 px left (moved = -30)
                // sets 130.
                _area->horizontalScrollBar()->setValue(_startValue - qRound(moved));
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            _pressed = false;
            if (_dragging) {
                _dragging = false;
                if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                    button->setDown(false);
                }
                // Consuming the release after a drag keeps a watched button from reading it as a
                // click. A release without a drag passes on, so a plain press still clicks.
                return true;
            }
            break;
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint turned = wheel->angleDelta();
            if (!(wheel->modifiers() & Qt::ShiftModifier) ||
                std::abs(turned.y()) <= std::abs(turned.x())) {
                break;
            }
            // The same turn made sideways, stepped by the bar as it steps a sideways wheel
            // (Shift there would step by pages).
            QWheelEvent sideways(wheel->position(), wheel->globalPosition(),
                                 wheel->pixelDelta().transposed(), turned.transposed(),
                                 wheel->buttons(), wheel->modifiers() & ~Qt::ShiftModifier,
                                 wheel->phase(), wheel->inverted(), wheel->source());
            // A turn of (0, -120) reaches the bar as (-120, 0). The original event is accepted and
            // consumed, so the area does not also scroll vertically.
            QApplication::sendEvent(_area->horizontalScrollBar(), &sideways);
            wheel->accept();
            return true;
        }
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace onboarding
