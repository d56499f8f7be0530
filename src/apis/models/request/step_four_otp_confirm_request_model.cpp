/*
 * Writes the session token first and then the one-time password, both as JSON strings.
 */
#include "apis/models/request/step_four_otp_confirm_request_model.h"

#include "apis/models/json_fields.h"

namespace onboarding {

QString StepFourOTPConfirmRequestModel::toJson() const {
    Json body = Json::object();
    body["sessionToConfirmed"] = utf8(sessionToConfirmed);
    body["otp"] = utf8(otp);
    return toCompactText(body);
}

}  // namespace onboarding
