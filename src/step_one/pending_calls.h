// The remote calls of step one and of the one-time passwords, as the state models make them.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <variant>

#include "apis/models/response/finish_response_model.h"
#include "apis/models/response/step_one_confirm_otp_response_model.h"
#include "apis/models/response/step_one_response_model.h"

namespace onboarding::step_one_calls {

// The reason a call produced no decoded answer. message() returns the same text the struct holds.
struct CallError {
    QString text;
    const QString& message() const { return text; }
};

// A decoded answer, or why there is none.
template <typename T>
class CallResult {
public:
    // Both constructors are implicit, so a callback can be handed a decoded T or a CallError
    // directly, as `done(CallError{...})` does.
    CallResult(T value) : _outcome(std::move(value)) {}
    CallResult(CallError error) : _outcome(std::move(error)) {}
    // value() and error() throw std::bad_variant_access when the other alternative is held, so
    // check ok() first.
    bool ok() const { return std::holds_alternative<T>(_outcome); }
    const T& value() const { return std::get<T>(_outcome); }
    const CallError& error() const { return std::get<CallError>(_outcome); }

private:
    std::variant<T, CallError> _outcome;
};

// The completion callback of every call here; success or failure arrives as one CallResult.
template <typename T>
using Done = std::function<void(CallResult<T>)>;

// The form values of the registration. submit sends them, and confirmFirstPassword takes them
// again.
struct Registration {
    QString phone;
    QString pid;
    QString partnerCode;
    QString referralCode;
    QString campaignId;
};

// `replacePhone` selects the request that replaces the phone number on record instead of a plain
// registration.
void submit(QWidget* context, const Registration& values, bool replacePhone,
            Done<StepOneResponseModel> done);
void confirmFirstPassword(QWidget* context, const Registration& values,
                          const QString& sessionToConfirmed, const QString& otp,
                          Done<StepOneConfirmOTPResponseModel> done);
void confirmFinalPassword(QWidget* context, const QString& sessionToConfirmed, const QString& otp,
                          Done<FinishResponseModel> done);
void requestFinalPassword(QWidget* context, Done<StepOneResponseModel> done);

}  // namespace onboarding::step_one_calls
