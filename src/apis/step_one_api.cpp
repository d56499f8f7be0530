/*
 * Builds and sends the step-one requests. Registration and phone change share the request built by
 * registration(), while the confirmation fills its own request with the same fields plus the
 * session and the code. All three take the channel from the current platform and the attribution
 * values from AppConfig at the moment of the call. Each one posts through stepCall with the stored
 * context.
 */
#include "apis/step_one_api.h"

#include "apis/models/request/step_one_confirm_otp_request_model.h"
#include "apis/models/request/step_one_request_model.h"
#include "apis/step_api_call.h"
#include "helpers/app_config.h"
#include "helpers/platform_services.h"

namespace onboarding {

namespace {

QString channel() {
    // Any platform that is not iOS gets the android channel.
    return PlatformServices::current().isIOS() ? QStringLiteral("MOBILE_KIRA/ios")
                                               : QStringLiteral("MOBILE_KIRA/android");
}

// The attribution values as the settings hold them now; unset ones as the empty text.
template <typename Request>
void fillAttribution(Request& request) {
    // The settings are read on every call, so a value changed between calls shows up in the next
    // request.
    const AppConfig& config = AppConfig::instance();
    request.adjustAdid = config.adjustAdid().value_or(QString());
    request.adjustNetworkName = config.adjustNetworkName().value_or(QString());
    request.adjustCampaignName = config.adjustCampaignName().value_or(QString());
    request.adjustTrackerName = config.adjustTrackerName().value_or(QString());
    request.adjustAdgroupName = config.adjustAdgroupName().value_or(QString());
    request.adjustCreativeName = config.adjustCreativeName().value_or(QString());
}

// Returns a fresh request on each call, with the channel and attribution filled in beside the
// caller's five values.
StepOneRequestModel registration(const QString& phone, const QString& pid,
                                 const QString& partnerCode, const QString& referralCode,
                                 const QString& campaignId) {
    StepOneRequestModel request;
    request.phone = phone;
    request.pid = pid;
    request.channel = channel();
    request.partnerCode = partnerCode;
    request.referralCode = referralCode;
    request.campaignId = campaignId;
    // One template fills both request types, which requires each to have the six attribution
    // members.
    fillAttribution(request);
    return request;
}

}  // namespace

void StepOneApi::stepOneSubmit(const QString& phone, const QString& pid, const QString& partnerCode,
                               const QString& referralCode, const QString& campaignId,
                               ApiCallback<StepOneResponseModel> done) const {
    // The body is built anew for each submit.
    stepCall(context, StepVerb::post, QStringLiteral("user-api/lead-auth/public/api/register"),
             registration(phone, pid, partnerCode, referralCode, campaignId).toJson(),
             std::move(done));
}

void StepOneApi::stepOneSubmitChangePhoneNumber(const QString& phone, const QString& pid,
                                                const QString& partnerCode,
                                                const QString& referralCode,
                                                const QString& campaignId,
                                                ApiCallback<StepOneResponseModel> done) const {
    // Sends the same body as stepOneSubmit; only the path differs.
    stepCall(context, StepVerb::post, QStringLiteral("user-api/lead-auth/public/api/update-phone"),
             registration(phone, pid, partnerCode, referralCode, campaignId).toJson(),
             std::move(done));
}

void StepOneApi::stepOneConfirmOtp(const QString& phone, const QString& pid,
                                   const QString& sessionToConfirmed, const QString& otp,
                                   const QString& partnerCode, const QString& referralCode,
                                   const QString& campaignId,
                                   ApiCallback<StepOneConfirmOTPResponseModel> done) const {
    // Filled field by field because this model is not built by registration(), though it carries
    // the same fields.
    StepOneConfirmOTPRequestModel request;
    request.phone = phone;
    request.pid = pid;
    request.channel = channel();
    request.sessionToConfirmed = sessionToConfirmed;
    request.otp = otp;
    request.partnerCode = partnerCode;
    request.referralCode = referralCode;
    request.campaignId = campaignId;
    // The same attribution values as registration, taken from the settings as they stand now.
    fillAttribution(request);
    // The leading slash is the service's own path; the address keeps both slashes.
    stepCall(context, StepVerb::post, QStringLiteral("/user-api/lead-auth/public/api/confirmOTP"),
             request.toJson(), std::move(done));
}

}  // namespace onboarding
