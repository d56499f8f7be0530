// The state model of the capture mode's face-liveness screen: the record control's state, the
// prompt in the message bubble and the frontal face picture kept for the upload.
#pragma once

#include <QImage>

#include "components/liveness_notifier.h"

namespace onboarding {

class CaptureLivenessNotifier : public LivenessNotifier {
    Q_OBJECT
public:
    // The record control's states; there is no state 3.
    enum State { kNotReady = 0, kReady = 1, kRecording = 2, kProcessing = 4 };

    explicit CaptureLivenessNotifier(QObject* parent = nullptr)
        : LivenessNotifier(kNotReady, parent) {}

    const QImage& captureLivenessImage() const { return _captureLivenessImage; }

    void setCaptureLivenessImage(const QImage& picture);
    // A recording starts without a face picture of an earlier attempt.
    void clearCaptureLivenessImage();
    void setIsCapturedLivenessImage();

private:
    QImage _captureLivenessImage;
};

}  // namespace onboarding
