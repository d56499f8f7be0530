// "/capture_liveness": the capture mode's face video. The engine judges each frame; once it
// sees a valid face the customer taps the record control, the page records 7 → 0 seconds while
// it asks for a head turn each way and keeps one frontal face picture, uploads the video to the
// Tarsk service by the host's liveness type and hands the answer, the video and the picture to
// the host in a "close_capture" message. "true" returns to the waiting screen, "false" allows
// another try.
//
// The attempts are the page's `LivenessSession`'s (with `captureLivenessRules()`), which moves
// `CaptureLivenessNotifier`; the camera, the engine, the upload and the host are the page's.
#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/change_subscription.h"
#include "components/liveness_camera.h"
#include "components/liveness_session.h"
#include "platform/camera/camera_frame.h"
#include "platform/host_bridge/host_bridge.h"
#include "verification_engine/src/face_validation.h"

class QAbstractButton;
class QLabel;
class QPushButton;

namespace onboarding {

class CameraPage;
class CaptureLivenessNotifier;

class CaptureLiveness : public QWidget, private LivenessSession::Page {
    Q_OBJECT
public:
    CaptureLiveness(std::vector<platform::CameraDescription> cameras, QWidget* parent = nullptr);
    ~CaptureLiveness() override;

    CameraPage* camera() const { return _camera; }
    QAbstractButton* recordControl() const { return _record; }
    QPushButton* closeControl() const { return _close; }
    QPushButton* switchCameraButton() const { return _switch; }
    QLabel* messageLabel() const { return _message; }
    QLabel* countdownLabel() const { return _countdown; }
    int livenessStep() const { return _session->livenessStep(); }
    // The engine's verdicts this page has been given, of either kind (for tests that pace the
    // clock by the engine).
    int handledVerdicts() const { return _session->handledVerdicts(); }
    const std::shared_ptr<verification_engine::SdkConfig>& sdkConfig() const { return _sdkConfig; }

    void startVideoRecording();
    void onBackPressed();

    // The face-frame picture's clear oval, in fractions of the picture (drawn for a 390 x 844
    // screen, its oval around the face window).
    static constexpr QRectF kOvalInPicture{56.0 / 390, 220.0 / 844, 278.0 / 390, 368.0 / 844};
    // Where the face-frame picture lies on this page as it is laid out now: as wide as the
    // screen at its top where the oval has room there between the message bubble and the
    // countdown; else smaller and lower, centred across the screen, so that the oval neither
    // hides under the bubble nor reaches into the countdown and the record control.
    QRectF faceFrame(const QSizeF& picture) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What the session asks of the page.
    void openCamera() override;
    void sendVideo(const QString& path) override;
    void showError(const QString& text) override;
    void showFailure(const QString& message) override;
    void recordingBegan() override;
    void facingFrame(const QImage& picture) override;

    void build();
    void placeCloseControl();
    void rebuild();
    void initZeltorSDK();
    // Uploads the video by the host's liveness type, or answers for an unknown one.
    void uploadVideo(const QString& video);
    void onVideoAnswer(const QString& videoPath, const QByteArray& answer);
    void sendResult(const QString& videoPath, const QString& imagePath, const QByteArray& answer);
    void onHostAnswer(const platform::HostAnswer& answer);
    void switchCamera();

    const std::vector<platform::CameraDescription> _cameras;
    CaptureLivenessNotifier& _model;
    CameraPage* _camera = nullptr;
    std::unique_ptr<LivenessCamera> _sessionCamera;
    // The verdicts, the recording and the host's answer: the page's attempts.
    LivenessSession* _session = nullptr;
    std::shared_ptr<verification_engine::SdkConfig> _sdkConfig;
    std::unique_ptr<verification_engine::FaceValidation> _faceValidation;
    QPushButton* _close = nullptr;
    QWidget* _closeRow = nullptr;  // the row that the close control's tap area stands out of
    QWidget* _bubble = nullptr;
    QLabel* _message = nullptr;
    QLabel* _countdown = nullptr;
    QAbstractButton* _record = nullptr;
    QPushButton* _switch = nullptr;
    QObject* _attempt = nullptr;  // parent of the current attempt's exchanges
    bool _isSdkInitialized = false;
    bool _leaving = false;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
