// The phone-number field of step one: at most ten digits, the phone keyboard, and a counter of
// the digits still to type.
#pragma once

#include <functional>

#include "components/ekyc_edit_text.h"

namespace onboarding {

class EKycEditTextPhoneNumber : public EKycTextField {
    Q_OBJECT

public:
    EKycEditTextPhoneNumber(std::function<void(const QString&)> onChanged, const QString& errorText,
                            std::function<void()> onLostFocus, const QString& text,
                            QWidget* parent = nullptr);

    static QString counterText(int typed);

protected:
    void textEdited(const QString& text) override;
    void focusLost() override;

private:
    std::function<void(const QString&)> _onChanged;
    std::function<void()> _onLostFocus;
};

}  // namespace onboarding
