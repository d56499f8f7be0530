// The page of a step screen: white, one vertically scrollable column, and a tap that no control
// takes closes the keyboard.
#pragma once

#include <QWidget>

namespace onboarding {

// Fills `screen` with the scroll area and returns the widget that holds the screen's column.
QWidget* makeScrollPage(QWidget* screen);

// Takes the keyboard focus from whatever field inside `screen` holds it.
void dropKeyboardFocus(QWidget* screen);

}  // namespace onboarding
