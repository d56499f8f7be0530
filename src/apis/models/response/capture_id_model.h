// The Tarsk service's answer to the parse of one card side in the capture mode. Only
// `statusCode` decides anything (0: the side was accepted); the host receives the whole answer
// anyway, so members other than these six are not read.
#pragma once

#include "apis/models/json_fields.h"

namespace onboarding {

struct CaptureIDFields {
    QString errorType;
    QString errorDetail;
    qint64 statusCode = 0;
    QString statusMessage;
    QString statusMessageKey;
    QString cifNo;

    void read(const JsonFields& fields);
    Json toJson() const;
};

class CaptureFrontIDModel : public CaptureIDFields {
public:
    static CaptureFrontIDModel fromJson(const Json& json);
};

class CaptureBackIDModel : public CaptureIDFields {
public:
    static CaptureBackIDModel fromJson(const Json& json);
};

}  // namespace onboarding
