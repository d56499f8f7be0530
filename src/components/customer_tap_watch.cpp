/*
 * Decides whether a customer really tapped a web view. Event filters on the view and on each
 * widget child, including children added later, follow presses and touches without blocking them.
 * A press counts as a tap only when it is released before moving the platform's drag distance from
 * where it started, while Return, Enter or Space pressed on a watched widget counts at once. Only
 * the time of the last tap is kept, and takeRecentTap reads and clears it.
 */
#include "components/customer_tap_watch.h"

#include <QChildEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWidget>

namespace onboarding {
namespace {

bool isLinkKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

bool isLeftButton(const QEvent* event) {
    return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
}

// The first finger of a touch, where it is on the screen.
std::optional<QPointF> touchPoint(const QEvent* event) {
    const auto* touch = static_cast<const QTouchEvent*>(event);
    if (touch->points().isEmpty()) {
        return std::nullopt;
    }
    return touch->points().first().globalPosition();
}

}  // namespace

CustomerTapWatch::CustomerTapWatch(QWidget* view) : QObject(view) {
    watch(view);
    for (QObject* child : view->children()) {
        watch(child);
    }
}

bool CustomerTapWatch::takeRecentTap() {
    // The tap is cleared whether or not it was recent, so one tap answers yes once: with a tap at
    // 10000 ms, asking at 14000 gives true (4000 ≤ 5000), and asking again gives false.
    const bool recent = _tappedAt && Clock::instance().now() - *_tappedAt <= kTapSpan;
    _tappedAt.reset();
    return recent;
}

void CustomerTapWatch::watch(QObject* object) {
    if (object->isWidgetType()) {
        object->installEventFilter(this);
    }
}

void CustomerTapWatch::pressed(QPointF at) {
    _pressedAt = at;
}

void CustomerTapWatch::moved(QPointF to) {
    // Distance is the Manhattan length from the start. With a drag distance of 10, a move from
    // (100,100) to (106,105) is 11 and drops the press for good, even if the finger comes back.
    if (_pressedAt && (to - *_pressedAt).manhattanLength() >=
                          QGuiApplication::styleHints()->startDragDistance()) {
        _pressedAt.reset();
    }
}

void CustomerTapWatch::released(QPointF at) {
    // The release point is checked like a move first, so a press that ends far from where it began
    // is not a tap.
    moved(at);
    if (_pressedAt) {
        _tappedAt = Clock::instance().now();
    }
    _pressedAt.reset();
}

bool CustomerTapWatch::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::ChildAdded:
            if (watched == parent()) {
                watch(static_cast<QChildEvent*>(event)->child());
            }
            break;
        case QEvent::MouseButtonPress:
            if (isLeftButton(event)) {
                pressed(static_cast<QMouseEvent*>(event)->globalPosition());
            }
            break;
        case QEvent::MouseMove:
            moved(static_cast<QMouseEvent*>(event)->globalPosition());
            break;
        case QEvent::MouseButtonRelease:
            if (isLeftButton(event)) {
                released(static_cast<QMouseEvent*>(event)->globalPosition());
            }
            break;
        case QEvent::TouchBegin:
            if (const auto at = touchPoint(event)) {
                pressed(*at);
            }
            break;
        case QEvent::TouchUpdate:
            if (const auto at = touchPoint(event)) {
                moved(*at);
            }
            break;
        case QEvent::TouchEnd:
            if (const auto at = touchPoint(event)) {
                released(*at);
            }
            break;
        case QEvent::TouchCancel:
            _pressedAt.reset();
            break;
        default:
            if (isLinkKey(event)) {
                _tappedAt = Clock::instance().now();
            }
            break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace onboarding
