// Answer to the confirmation of the first one-time password.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

class StepOneConfirmOTPResponseModel : public BaseResponseModel {
public:
    // The same session members as StepOneResponseModel::Data, plus id. The shared read and write
    // templates depend on these member names.
    struct Data {
        // Starts at 0 and is written back as a number.
        qint64 id = 0;
        QString jwt;
        QString sessionToConfirmed;
        QString phoneInput;
        QString phoneDB;
        QString phoneT24;
        QString lastStep;
        QString type;
        // Written back as a JSON boolean, not as text.
        bool showData = false;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static StepOneConfirmOTPResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
