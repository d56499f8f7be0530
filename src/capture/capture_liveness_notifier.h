// The state model of the capture mode's face-liveness screen: the record control's state, the
// prompt in the message bubble and the frontal face picture kept for the upload.
#pragma once

#include <QImage>
#include <QString>

#include "app/change_notifier.h"

namespace onboarding {

class CaptureLivenessNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    // The record control's states; there is no state 3.
    enum State { kNotReady = 0, kReady = 1, kRecording = 2, kProcessing = 4 };

    explicit CaptureLivenessNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    int captureButtonState() const { return _captureButtonState; }
    const QString& livenessMessage() const { return _livenessMessage; }
    const QImage& captureLivenessImage() const { return _captureLivenessImage; }

    void setLivenessMessage(const QString& text);
    void setSaptureButtonState(int state);
    void setCaptureLivenessImage(const QImage& picture);
    // A recording starts without a face picture of an earlier attempt.
    void clearCaptureLivenessImage();
    void setIsCapturedLivenessImage();
    void clearData();

private:
    int _captureButtonState = kNotReady;
    QString _livenessMessage;
    QImage _captureLivenessImage;
};

}  // namespace onboarding
