#include "capture/capture_liveness_notifier.h"

namespace onboarding {

void CaptureLivenessNotifier::setLivenessMessage(const QString& text) {
    _livenessMessage = text;
    notifyListeners();
}

void CaptureLivenessNotifier::setSaptureButtonState(int state) {
    _captureButtonState = state;
    notifyListeners();
}

void CaptureLivenessNotifier::setCaptureLivenessImage(const QImage& picture) {
    _captureLivenessImage = picture;
    notifyListeners();
}

void CaptureLivenessNotifier::clearCaptureLivenessImage() {
    _captureLivenessImage = QImage();
    notifyListeners();
}

void CaptureLivenessNotifier::setIsCapturedLivenessImage() {
    notifyListeners();
}

void CaptureLivenessNotifier::clearData() {
    _captureButtonState = kNotReady;
    _livenessMessage.clear();
    notifyListeners();
}

}  // namespace onboarding
