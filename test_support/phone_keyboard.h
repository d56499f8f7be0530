// Typing as a phone keyboard does. QTest::keyClicks aborts on non-ASCII text, so Vietnamese goes
// in as an input-method commit (the way a phone keyboard hands over a word) or as one key event
// per character carrying its text.
#pragma once

#include <QString>
#include <QWidget>

namespace test_support {

// One input-method commit of the whole text into the focused widget (or `target`).
void commitText(QWidget* target, const QString& text);
// One key press and release per character, with the character as the event's text.
void typeCharacters(QWidget* target, const QString& text);
void pressBackspace(QWidget* target, int times = 1);

}  // namespace test_support
