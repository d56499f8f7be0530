// Showing and driving widgets under the offscreen platform.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

namespace test_support {

// A phone's screen in logical units.
inline constexpr QSize kPhoneSize{390, 844};

// Resizes, shows and waits until the widget is exposed.
void showOffscreen(QWidget* widget, QSize size = kPhoneSize);
// Runs the event loop (deferred deletions included) until nothing is left to do.
void settle();
// Runs the event loop until the condition holds or the time is up; true when it held.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// A real press and release at the widget's centre (or at `pos` in its coordinates).
void click(QWidget* widget, QPoint pos = {});
// A mouse wheel turned by `angle` (eighths of a degree, as QWheelEvent counts) over the centre of
// `over`, with `modifiers` held, delivered as Qt delivers a wheel of the platform: to the widget
// the window shows at that point, then to its parents until one takes it. (A wheel event sent
// straight to a widget goes to that widget alone.)
void turnWheel(QWidget* over, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The texts of the visible labels and buttons below the root, in tree order.
QStringList visibleTexts(const QWidget* root);
bool showsText(const QWidget* root, const QString& text);

}  // namespace test_support
