// Answer to giving up a held account number: the envelope alone.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

class StepTwoUnSelectSpecialAccountResponseModal : public BaseResponseModel {
public:
    static StepTwoUnSelectSpecialAccountResponseModal fromJson(const Json& json);
};

}  // namespace onboarding
