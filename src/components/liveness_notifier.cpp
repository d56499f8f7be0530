/*
 * Setters of the face pages' shared state model.
 */
#include "components/liveness_notifier.h"

namespace onboarding {

void LivenessNotifier::setSaptureButtonState(int state) {
    _captureButtonState = state;
    notifyListeners();
}

void LivenessNotifier::setLivenessMessage(const QString& message) {
    _livenessMessage = message;
    notifyListeners();
}

// A single notification for both fields.
void LivenessNotifier::clearData() {
    _captureButtonState = 0;
    _livenessMessage.clear();
    notifyListeners();
}

}  // namespace onboarding
