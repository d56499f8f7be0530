// Answer to the hold of an account number.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

class SelectAccountResponseModel : public BaseResponseModel {
public:
    // The record under "data": the held number, its status, its two dates as text, and the
    // "alCode" text.
    struct Data {
        // A 64-bit integer that starts at 0.
        qint64 id = 0;
        QString accountNumber;
        QString status;
        QString createdDate;
        QString updatedDate;
        QString alCode;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static SelectAccountResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
