// The page of a step screen: white, one vertically scrollable column, and a tap that no control
// takes closes the keyboard.
#pragma once

#include <QWidget>

class QVBoxLayout;

namespace onboarding {

// Fills `screen` with the scroll area and returns the widget that holds the screen's column.
QWidget* makeScrollPage(QWidget* screen);

// Screens rebuild their controls from the state model: the new control takes the old one's
// place in the column (or goes to its end the first time) and is shown. The old one is handed
// back still alive, so that focus can move before it goes with `retireWidget`.
void placeInColumn(QVBoxLayout* column, QWidget* old, QWidget* replacement);
void retireWidget(QWidget* old);

template <typename W>
W* replaceInColumn(QVBoxLayout* column, W*& current, W* replacement) {
    W* old = current;
    placeInColumn(column, old, replacement);
    current = replacement;
    return old;
}

// Takes the keyboard focus from whatever field inside `screen` holds it.
void dropKeyboardFocus(QWidget* screen);

}  // namespace onboarding
