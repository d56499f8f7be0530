// Answer to the upload of the back of the identity card.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

class CaptureBackResponseModel : public BaseResponseModel {
public:
    struct Data {
        QString issueDate;
        QString issueLoc;
        QString type;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static CaptureBackResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
