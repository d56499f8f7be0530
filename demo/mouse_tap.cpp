/*
 * Sends a left-button press then release straight to the widget, its global position mapped from
 * the local one; tapCentre aims at the rect's centre, (50,20) for a 100×40 widget.
 */
#include "demo/mouse_tap.h"

#include <QApplication>
#include <QMouseEvent>

namespace demo {

void tapAt(QWidget* widget, const QPointF& at) {
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(widget, &up);
}

void tapCentre(QWidget* widget) {
    tapAt(widget, QRectF(widget->rect()).center());
}

}  // namespace demo
