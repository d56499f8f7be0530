/*
 * Helpers that show widgets offscreen and drive them with real input events: showOffscreen and
 * turnWheel end in settle so queued work runs before the test looks, and showsText searches the
 * texts that visibleTexts gathers for an exact match.
 */
#include "test_support/widget_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QWheelEvent>

namespace test_support {

void showOffscreen(QWidget* widget, QSize size) {
    widget->resize(size);
    widget->show();
    (void)QTest::qWaitForWindowExposed(widget);
    settle();
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        // Posted deferred deletions are flushed before each processEvents, and three rounds let
        // events posted in one round run in the next.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    // A condition that is already true returns at once; between checks, qWait(10) keeps the event
    // loop running until timeoutMs has passed.
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

void click(QWidget* widget, QPoint pos) {
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier,
                      pos.isNull() ? widget->rect().center() : pos);
}

void turnWheel(QWidget* over, QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWidget* window = over->window();
    const QPoint inWindow = over->mapTo(window, over->rect().center());
    QWidget* target = window->childAt(inWindow);
    // Walks from the deepest child under the point, or from the window when there is none, up
    // through the parents, stopping at the first widget that accepts the event, at the window, or
    // at a widget that blocks propagation.
    for (QWidget* widget = target ? target : window; widget; widget = widget->parentWidget()) {
        const QPointF at = widget->mapFrom(window, inWindow);
        QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        if ((QApplication::sendEvent(widget, &wheel) && wheel.isAccepted()) || widget->isWindow() ||
            widget->testAttribute(Qt::WA_NoMousePropagation)) {
            break;
        }
    }
    settle();
}

QStringList visibleTexts(const QWidget* root) {
    QStringList texts;
    for (const QWidget* child : root->findChildren<QWidget*>()) {
        // Skips children hidden within the window, and all of them while the window is hidden.
        if (!child->isVisibleTo(root->window()) || !child->isVisible()) {
            continue;
        }
        if (auto* label = qobject_cast<const QLabel*>(child)) {
            texts << label->text();
        } else if (auto* button = qobject_cast<const QAbstractButton*>(child)) {
            texts << button->text();
        }
    }
    return texts;
}

bool showsText(const QWidget* root, const QString& text) {
    return visibleTexts(root).contains(text);
}

}  // namespace test_support
