// The state model of step three's face video: the recording page's state and the prompt it
// shows. One instance for the run; nothing but the page's own reset puts it back, so a later
// visit starts from what the last one left until that reset runs.
#pragma once

#include <QString>

#include "app/change_notifier.h"

namespace onboarding {

class EKycStepThreeLivenessNotifier : public ChangeNotifier {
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

    using ChangeNotifier::ChangeNotifier;

    int captureButtonState() const { return _captureButtonState; }
    const QString& livenessMessage() const { return _livenessMessage; }

    // Each stores its value and notifies once. (The first keeps the name the screens know it by.)
    void setSaptureButtonState(int state);
    void setLivenessMessage(const QString& message);
    // State 0 and no prompt.
    void clearData();

private:
    // Start-up creates the model with these values.
    int _captureButtonState = kWaitingForFace;
    QString _livenessMessage;
};

}  // namespace onboarding
