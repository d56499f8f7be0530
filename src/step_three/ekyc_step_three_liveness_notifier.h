// The state model of step three's face video: the recording page's state and the prompt it
// shows. One instance for the run; nothing but the page's own reset puts it back, so a later
// visit starts from what the last one left until that reset runs.
#pragma once

#include "components/liveness_notifier.h"

namespace onboarding {

class EKycStepThreeLivenessNotifier : public LivenessNotifier {
    Q_OBJECT
public:
    // The recording page's states.
    enum CaptureButtonState {
        kAttemptFailed = 0,
        kWaitingForFace = 1,
        kRecording = 2,
        kUploading = 4,
        kStartCountdown = 5,
        kStartingRecording = 6,
    };

    // Start-up creates the model waiting for a face, with no prompt.
    explicit EKycStepThreeLivenessNotifier(QObject* parent = nullptr)
        : LivenessNotifier(kWaitingForFace, parent) {}
};

}  // namespace onboarding
