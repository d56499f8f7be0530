/*
 * Sends each step-four request through stepCall, which decodes the answer into the record named by
 * the callback type. registerOTPFinalStep and stepFourConfirmOtp use the context passed to them;
 * the other methods use the stored member. Request bodies come from the request models' toJson,
 * and the lookups and the final-code request send none. Both province lists use the GET that skips
 * logging.
 */
#include "apis/step_four_api.h"

#include <QUrl>

#include "apis/log_masking.h"
#include "apis/models/request/step_four_otp_confirm_request_model.h"
#include "apis/step_api_call.h"
#include "helpers/console_log.h"

namespace onboarding {

void StepFourApi::registerOTPFinalStep(QWidget* context,
                                       ApiCallback<StepOneResponseModel> done) const {
    // Posts with no body.
    stepCall(context, StepVerb::post, QStringLiteral("user-api/lead-auth/private/api/registerOTP"),
             std::nullopt, std::move(done));
}

void StepFourApi::stepFourConfirmOtp(QWidget* context, const QString& sessionToConfirmed,
                                     const QString& otp,
                                     ApiCallback<FinishResponseModel> done) const {
    // Aggregate initialisation, so the order of the model's members decides which value becomes
    // the session and which the code.
    const StepFourOTPConfirmRequestModel request{sessionToConfirmed, otp};
    // The leading slash is the service's own path; the address keeps both slashes.
    stepCall(context, StepVerb::post, QStringLiteral("/user-api/lead-auth/private/api/confirmOTP"),
             request.toJson(), std::move(done));
}

void StepFourApi::submitFourPointOne(const FourPointOneRequestModel& request,
                                     ApiCallback<BaseResponseModel> done) const {
    // The QPointer member converts to a raw pointer, which is null once the widget is gone.
    stepCall(context, StepVerb::post,
             QStringLiteral("user-api/lead-auth/private/api/additional/information"),
             request.toJson(), std::move(done));
}

void StepFourApi::submitFourPointTwo(const FourPointTwoRequestModel& request,
                                     ApiCallback<BaseResponseModel> done) const {
    stepCall(context, StepVerb::post,
             QStringLiteral("user-api/lead-auth/private/api/stepFourSubmit"), request.toJson(),
             std::move(done));
}

void StepFourApi::getListCards(ApiCallback<CardInfoResponseModel> done) const {
    stepCall(context, StepVerb::get, QStringLiteral("user-api/lead-auth/private/api/cardInfo"),
             std::nullopt, std::move(done));
}

// For the number "A&B C" the path ends in "daoNumber=A%26B%20C". A successful answer is logged as
// arrived, masked, before the caller receives it.
void StepFourApi::getDAO(const QString& daoNumber, ApiCallback<DAOResponseModel> done) const {
    // Encoded as one query value: "&" or a blank in the code adds no parameter.
    const QString path = QStringLiteral("user-api/lead-auth/private/api/daoInfo?daoNumber=") +
                         QString::fromLatin1(QUrl::toPercentEncoding(daoNumber));
    // Record is named explicitly because it cannot be deduced from a lambda.
    stepCall<DAOResponseModel>(
        context, StepVerb::get, path, std::nullopt,
        [done = std::move(done)](ApiResult<DAOResponseModel> result) {
            // Only a success is logged; errors go to the caller with no log line.
            if (result.ok()) {
                // The referrer's name is personal data: the line says only that the answer came.
                consoleLog(QStringLiteral("AAAA: ") + QLatin1String(kMaskedValue));
            }
            // The result is moved to the caller after logging, so the caller receives it
            // unchanged.
            done(std::move(result));
        });
}

// Answers in the LeadInfoResponseModel41 shape, whereas getLeadInfo42 asks a different path for
// LeadInfoResponseModel.
void StepFourApi::getLeadInfo41(ApiCallback<LeadInfoResponseModel41> done) const {
    stepCall(context, StepVerb::get, QStringLiteral("user-api/lead-auth/private/api/get-lead"),
             std::nullopt, std::move(done));
}

void StepFourApi::getLeadInfo42(ApiCallback<LeadInfoResponseModel> done) const {
    stepCall(context, StepVerb::get, QStringLiteral("user-api/lead-auth/private/api/leadInfo"),
             std::nullopt, std::move(done));
}

void StepFourApi::getProvinceHasBranch(ApiCallback<ProvinceResponseModel> done) const {
    // Uses getNoLog, as does getProvinceNotHasBranch.
    stepCall(context, StepVerb::getNoLog,
             QStringLiteral("user-api/static/province/find-all?hasBranch=true"), std::nullopt,
             std::move(done));
}

void StepFourApi::getProvinceNotHasBranch(ApiCallback<ProvinceResponseModel> done) const {
    // Differs from getProvinceHasBranch only in the query value hasBranch=false.
    stepCall(context, StepVerb::getNoLog,
             QStringLiteral("user-api/static/province/find-all?hasBranch=false"), std::nullopt,
             std::move(done));
}

}  // namespace onboarding
