/*
 * Judges each key press by whether a number or phone keyboard could have typed it, and swallows
 * the presses it could not. One filter is made for each field and parented to it, so it lasts as
 * long as the field.
 */
#include "components/keyboard_kind_filter.h"

#include <QKeyEvent>
#include <QWidget>

namespace onboarding {

namespace {

// Digits belong to both limited keyboards; '+', '*' and '#' belong only to the phone one.
bool keyboardHas(EKycKeyboardType keyboard, QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
        return true;
    }
    return keyboard == EKycKeyboardType::phone &&
           (c == QLatin1Char('+') || c == QLatin1Char('*') || c == QLatin1Char('#'));
}

}  // namespace

void KeyboardKindFilter::install(QWidget* field, EKycKeyboardType keyboard) {
    if (field == nullptr || keyboard == EKycKeyboardType::text) {
        return;
    }
    field->installEventFilter(new KeyboardKindFilter(keyboard, field));
}

KeyboardKindFilter::KeyboardKindFilter(EKycKeyboardType keyboard, QObject* parent)
    : QObject(parent), _keyboard(keyboard) {}

bool KeyboardKindFilter::canType(EKycKeyboardType keyboard, const QKeyEvent& key) {
    if (keyboard == EKycKeyboardType::text) {
        return true;
    }
    // Copy, paste, select-all and the like are not typing.
    if (key.modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier)) {
        return true;
    }
    const QString text = key.text();
    // Every printable character of the press must be on the keyboard: 'a' in a number field gives
    // false, '5' gives true.
    for (const QChar c : text) {
        // Backspace, Return and the other editing keys carry control characters.
        if (c.isPrint() && !keyboardHas(keyboard, c)) {
            return false;
        }
    }
    return true;
}

bool KeyboardKindFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && !canType(_keyboard, *static_cast<QKeyEvent*>(event))) {
        // Marked handled, so the field never sees the press.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace onboarding
