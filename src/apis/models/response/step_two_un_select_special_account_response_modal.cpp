/*
 * Decodes the release answer by reading only the envelope, from a JsonFields built over the whole
 * object.
 */
#include "apis/models/response/step_two_un_select_special_account_response_modal.h"

namespace onboarding {

StepTwoUnSelectSpecialAccountResponseModal StepTwoUnSelectSpecialAccountResponseModal::fromJson(
    const Json& json) {
    StepTwoUnSelectSpecialAccountResponseModal model;
    model.readEnvelope(JsonFields(json));
    return model;
}

}  // namespace onboarding
