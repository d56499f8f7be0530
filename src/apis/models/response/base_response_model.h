// The envelope that tops every JSON answer of the onboarding service.
#pragma once

#include "apis/models/json_fields.h"

namespace onboarding {

// The envelope's "status" of an answer that did what was asked.
inline const QString kSuccessStatus = QStringLiteral("SUCCESS");

class BaseResponseModel {
public:
    QString status;
    QString code;
    QString message;
    QString path;
    QString requestId;

    static BaseResponseModel fromJson(const Json& json);
    Json toJson() const;

protected:
    // Which envelope keys an answer insists on; the rest default to the empty text.
    enum Required : unsigned {
        none = 0,
        requireStatus = 1u << 0,
        requireCode = 1u << 1,
        requireMessage = 1u << 2,
        requirePath = 1u << 3,
        requireRequestId = 1u << 4,
        requireAll = 0x1F,
    };

    // Reads "status", "code", "message", "path", "requestId" in this order.
    void readEnvelope(const JsonFields& fields, unsigned required = none);
};

}  // namespace onboarding
