// Sends the recorded face video to the onboarding service and says what became of it: accepted,
// refused (with the service's message, possibly empty), or never sent because the file could
// not be read. An answer with an HTTP status other than 200 is a refusal whatever its body
// says; so is one that is not the liveness answer's JSON, with the client's message for a
// failed exchange. The answer reaches `done` only while `context` is mounted.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "apis/api_result.h"

namespace onboarding {

struct LivenessUploadOutcome {
    enum class Kind { accepted, refused, unreadable };
    Kind kind = Kind::refused;
    QString message;
};

void uploadLivenessVideo(QObject* context, const QString& videoPath,
                         std::function<void(LivenessUploadOutcome)> done);

// What the service's answer to the upload says (accepted or refused, with its message).
LivenessUploadOutcome judgeLivenessAnswer(const HttpAnswer& answer);

}  // namespace onboarding
