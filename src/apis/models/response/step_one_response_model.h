// Answer to the registration, to the phone change and to the request for the final one-time
// password. It has an envelope of its own, with every key required.
#pragma once

#include "apis/models/json_fields.h"

namespace onboarding {

class StepOneResponseModel {
public:
    struct Data {
        QString jwt;
        QString sessionToConfirmed;
        QString phoneInput;
        QString phoneDB;
        QString phoneT24;
        QString lastStep;
        QString type;
        bool showData = false;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    QString status;
    QString code;
    QString message;
    Data data;

    static StepOneResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
