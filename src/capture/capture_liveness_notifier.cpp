/*
 * Each setter changes the kept face picture, or no field at all, and then notifies the listeners
 * so that following pages rebuild.
 */
#include "capture/capture_liveness_notifier.h"

namespace onboarding {

void CaptureLivenessNotifier::setCaptureLivenessImage(const QImage& picture) {
    _captureLivenessImage = picture;
    notifyListeners();
}

void CaptureLivenessNotifier::clearCaptureLivenessImage() {
    _captureLivenessImage = QImage();
    notifyListeners();
}

// Stores nothing itself; it only tells the listeners to read the model again.
void CaptureLivenessNotifier::setIsCapturedLivenessImage() {
    notifyListeners();
}

}  // namespace onboarding
