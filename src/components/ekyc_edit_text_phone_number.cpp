/*
 * Builds the phone-number field on the shared text field, passing ten as the length limit and
 * asking for the phone keyboard. Each edit goes to the screen's callback and updates the counter
 * line beneath the box, and losing focus calls the screen's second callback.
 */
#include "components/ekyc_edit_text_phone_number.h"

#include <QLabel>

namespace onboarding {

namespace {

constexpr int kDigits = 10;

}  // namespace

EKycEditTextPhoneNumber::EKycEditTextPhoneNumber(std::function<void(const QString&)> onChanged,
                                                 const QString& errorText,
                                                 std::function<void()> onLostFocus,
                                                 const QString& text, QWidget* parent)
    : EKycTextField(QStringLiteral("Nhập số điện thoại"), QStringLiteral("09xx xxx xxx"), text,
                    kDigits, EKycKeyboardType::phone, parent),
      _onChanged(std::move(onChanged)),
      _onLostFocus(std::move(onLostFocus)) {
    // Typing does not clear the error: the screen does, by passing the empty text.
    showError(errorText);
    bottomLine()->setText(counterText(static_cast<int>(text.size())));
    bottomLine()->show();
}

// Four characters typed give "Còn lại 6/10 số". The count is of characters, whatever they are.
QString EKycEditTextPhoneNumber::counterText(int typed) {
    return QStringLiteral("Còn lại %1/10 số").arg(kDigits - typed);
}

void EKycEditTextPhoneNumber::textEdited(const QString& text) {
    // Text over ten characters is neither reported nor counted, so the counter keeps its last
    // value.
    if (text.size() > kDigits) {
        return;
    }
    if (_onChanged) {
        _onChanged(text);
    }
    bottomLine()->setText(counterText(static_cast<int>(text.size())));
}

void EKycEditTextPhoneNumber::focusLost() {
    if (_onLostFocus) {
        _onLostFocus();
    }
}

}  // namespace onboarding
