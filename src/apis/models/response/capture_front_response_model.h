// Answer to the upload of the front of the identity card: what the service read on it.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

class CaptureFrontResponseModel : public BaseResponseModel {
public:
    struct Data {
        QString pid;
        QString name;
        QString dob;
        QString doe;
        QString address;
        QString message;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static CaptureFrontResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
