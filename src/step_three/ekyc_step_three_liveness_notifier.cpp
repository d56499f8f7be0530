/*
 * Setters store the page state or prompt and then notify listeners once; clearData puts the model
 * in the attempt-failed state with no prompt, not back to start-up's waiting-for-face.
 */
#include "step_three/ekyc_step_three_liveness_notifier.h"

namespace onboarding {

void EKycStepThreeLivenessNotifier::setSaptureButtonState(int state) {
    _captureButtonState = state;
    notifyListeners();
}

void EKycStepThreeLivenessNotifier::setLivenessMessage(const QString& message) {
    _livenessMessage = message;
    notifyListeners();
}

void EKycStepThreeLivenessNotifier::clearData() {
    _captureButtonState = kAttemptFailed;
    _livenessMessage.clear();
    notifyListeners();
}

}  // namespace onboarding
