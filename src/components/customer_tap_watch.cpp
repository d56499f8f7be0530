#include "components/customer_tap_watch.h"

#include <QChildEvent>
#include <QKeyEvent>
#include <QWidget>

namespace onboarding {
namespace {

bool isTap(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonRelease:
            return static_cast<const QMouseEvent*>(event)->button() == Qt::LeftButton;
        case QEvent::TouchEnd:
            return true;
        case QEvent::KeyPress: {
            const int key = static_cast<const QKeyEvent*>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        default:
            return false;
    }
}

}  // namespace

CustomerTapWatch::CustomerTapWatch(QWidget* view) : QObject(view) {
    watch(view);
    for (QObject* child : view->children()) {
        watch(child);
    }
}

bool CustomerTapWatch::takeRecentTap() {
    const bool recent = _tappedAt && Clock::instance().now() - *_tappedAt <= kTapSpan;
    _tappedAt.reset();
    return recent;
}

void CustomerTapWatch::watch(QObject* object) {
    if (object->isWidgetType()) {
        object->installEventFilter(this);
    }
}

bool CustomerTapWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded && watched == parent()) {
        watch(static_cast<QChildEvent*>(event)->child());
    } else if (isTap(event)) {
        _tappedAt = Clock::instance().now();
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace onboarding
