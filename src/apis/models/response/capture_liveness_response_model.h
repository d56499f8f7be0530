// Answer to the upload of the liveness video; also the shape of that upload's local answers.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

class CaptureLivenessResponseModel : public BaseResponseModel {
public:
    // Read only to check it; the answer keeps nothing of it.
    struct Data {
        static Data fromJson(const Json& json);
    };

    static CaptureLivenessResponseModel fromJson(const Json& json);
};

}  // namespace onboarding
