/*
 * Feeds text to a widget as a phone keyboard would: one input-method commit, or one key click per
 * character carrying its text.
 */
#include "test_support/phone_keyboard.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

namespace test_support {

void commitText(QWidget* target, const QString& text) {
    target->setFocus(Qt::OtherFocusReason);
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

void typeCharacters(QWidget* target, const QString& text) {
    target->setFocus(Qt::OtherFocusReason);
    for (const QChar ch : text) {
        // With Key_unknown as the key, the character's text is all the widget has to act on.
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void pressBackspace(QWidget* target, int times) {
    for (int i = 0; i < times; ++i) {
        QTest::keyClick(target, Qt::Key_Backspace);
    }
}

}  // namespace test_support
