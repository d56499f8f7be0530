/*
 * Sends the three step-two posts through stepCall with the stored context. Search sends the
 * caller's request model, hold sends a request built from the number and the phone flag, and
 * release sends no body. Each answer decodes into the record named in its callback.
 */
#include "apis/step_two_api.h"

#include "apis/models/request/select_special_account_request_model.h"
#include "apis/step_api_call.h"

namespace onboarding {

void StepTwoApi::searchSpecialAccount(const SearchSpecialAccountRequestModel& request,
                                      ApiCallback<SearchSpecialAccountResponseModel> done) const {
    stepCall(context, StepVerb::post,
             QStringLiteral("user-api/lead-auth/private/api/search/special-account"),
             request.toJson(), std::move(done));
}

void StepTwoApi::selectSpecialAccount(const QString& accountNumber, bool isPhone,
                                      ApiCallback<SelectAccountResponseModel> done) const {
    // Aggregate initialisation, so the model's member order decides where the number and the flag
    // go.
    const SelectSpecialAccountRequestModel request{accountNumber, isPhone};
    stepCall(context, StepVerb::post,
             QStringLiteral("user-api/lead-auth/private/api/select/special-account"),
             request.toJson(), std::move(done));
}

void StepTwoApi::uselectedSpecialAccount(
    ApiCallback<StepTwoUnSelectSpecialAccountResponseModal> done) const {
    // Posts no body; the release names no number.
    stepCall(context, StepVerb::post,
             QStringLiteral("user-api/lead-auth/private/api/un-selected/special-account"),
             std::nullopt, std::move(done));
}

}  // namespace onboarding
