// Step one: registration, phone change and the first one-time password.
#pragma once

#include <QPointer>
#include <QWidget>

#include "apis/api_result.h"
#include "apis/models/response/step_one_confirm_otp_response_model.h"
#include "apis/models/response/step_one_response_model.h"

namespace onboarding {

// Client for the step-one calls. It keeps a guarded pointer to the screen and passes it as the
// context of every request.
class StepOneApi {
public:
    // The widget is not owned. The pointer turns null when the widget is destroyed, and later
    // calls then pass null as the context.
    explicit StepOneApi(QWidget* context) : context(context) {}

    // Answers with StepOneResponseModel, whose envelope keys are all required.
    void stepOneSubmit(const QString& phone, const QString& pid, const QString& partnerCode,
                       const QString& referralCode, const QString& campaignId,
                       ApiCallback<StepOneResponseModel> done) const;
    void stepOneSubmitChangePhoneNumber(const QString& phone, const QString& pid,
                                        const QString& partnerCode, const QString& referralCode,
                                        const QString& campaignId,
                                        ApiCallback<StepOneResponseModel> done) const;
    // Takes the same registration fields as stepOneSubmit, plus the session and the code, and
    // answers with the record that also carries an id.
    void stepOneConfirmOtp(const QString& phone, const QString& pid,
                           const QString& sessionToConfirmed, const QString& otp,
                           const QString& partnerCode, const QString& referralCode,
                           const QString& campaignId,
                           ApiCallback<StepOneConfirmOTPResponseModel> done) const;

    // Public, so a caller can point the client at another screen.
    QPointer<QWidget> context;
};

}  // namespace onboarding
