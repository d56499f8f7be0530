// The "close_capture" message that hands a capture result to the host, in its three variants.
// Members come in a fixed order (the host reads the text as it stands); the Tarsk service's
// answers are embedded as JSON values, decoded from their text and encoded again, never quoted.
#pragma once

#include <QString>

#include "apis/models/json_fields.h"

namespace onboarding {

inline const QString kCloseChannel = QStringLiteral("close");
inline const QString kCloseCaptureMethod = QStringLiteral("close_capture");

// Each throws DecodeError when an answer text is not JSON.
QString frontCaptureResult(const QString& frontPath, const QByteArray& frontAnswer);
QString backCaptureResult(const QString& frontPath, const QByteArray& frontAnswer,
                          const QString& backPath, const QByteArray& backAnswer);
QString livenessCaptureResult(const QString& videoPath, const QString& imagePath,
                              const QByteArray& livenessAnswer);

}  // namespace onboarding
