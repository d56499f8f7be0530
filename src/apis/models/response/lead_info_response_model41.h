// The saved application (lead record) in the shape that presets form 4.1.
#pragma once

#include "apis/models/address_blocks.h"
#include "apis/models/response/base_response_model.h"

namespace onboarding {

class LeadInfoResponseModel41 : public BaseResponseModel {
public:
    struct Data {
        QString isEtb;
        QString gender;
        PostalAddress residential;  // the permanent address
        PostalAddress current;
        bool isUseCurAddress = true;
        QString uses;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static LeadInfoResponseModel41 fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
