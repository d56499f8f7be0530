// A phone's number and phone keyboards cannot type letters; a desktop keyboard can. Installed on
// a field, this filter lets through only the typed keys that the field's keyboard kind could
// type (the number keyboard: digits; the phone keyboard: digits, "+", "*", "#"). Shortcuts,
// editing keys and input-method commits (a phone keyboard's words, a paste) pass unchanged.
#pragma once

#include <QObject>

#include "components/ekyc_keyboard_type.h"

class QKeyEvent;
class QWidget;

namespace onboarding {

class KeyboardKindFilter : public QObject {
    Q_OBJECT

public:
    // Owned by `field`; nothing is filtered for the plain text keyboard.
    static void install(QWidget* field, EKycKeyboardType keyboard);

    // Whether that key press could come from that keyboard.
    static bool canType(EKycKeyboardType keyboard, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardKindFilter(EKycKeyboardType keyboard, QObject* parent);
    EKycKeyboardType _keyboard;
};

}  // namespace onboarding
