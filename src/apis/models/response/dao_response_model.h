// Answer to the referrer lookup; only the referrer's name is kept.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

class DAOResponseModel : public BaseResponseModel {
public:
    struct Data {
        QString name;  // empty: the service does not know the code

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static DAOResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
