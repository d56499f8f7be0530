// A tap as a person's finger gives it on the desktop: a left-button press and release, sent
// straight to the widget, so that the control reacts exactly as it does under a real mouse.
#pragma once

#include <QPointF>
#include <QWidget>

namespace demo {

// At `at`, in `widget`'s own coordinates.
void tapAt(QWidget* widget, const QPointF& at);

// At the centre of `widget`.
void tapCentre(QWidget* widget);

}  // namespace demo
