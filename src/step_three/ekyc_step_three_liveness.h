// Step three's face video, route "/step_three_liveness". The front camera's picture under a
// face frame; the engine judges every frame, and once it sees one acceptable face the page
// counts 3 down to 0 and records about 8 s of video while it asks for a turn of the head to
// the left and then to the right. The video goes to the onboarding service: accepted, step four
// opens on top ("/step_four_point_one") and a pop back to this page gives a fresh recording
// page; refused, a dialog offers a retry or a skip, and the third refusal of a visit also shows
// the too-many-attempts dialog that leads back to step one.
//
// The record-button state and the prompt live in `EKycStepThreeLivenessNotifier`; the
// countdown, the recording and the refusals of the visit are its `LivenessSession`'s (with the
// page's `ekycStepThreeLivenessRules()`); the camera, the engine and the dialogs are the page's.
// All of them end with the page.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "app/change_subscription.h"
#include "components/liveness_camera.h"
#include "components/liveness_session.h"
#include "helpers/clock.h"
#include "platform/camera/camera_controller.h"

class QLabel;
class QPainter;
class QPushButton;
class QSvgRenderer;

namespace verification_engine {
class FaceValidation;
struct SdkConfig;
}  // namespace verification_engine

namespace onboarding {

class CameraPage;
class EKycAlertDialog;
class EKycStepThreeLivenessNotifier;
class EKycStepThreeRecordingButton;
class EKycStepThreeZoomInOutAnim;
struct LivenessUploadOutcome;

class EKycStepThreeLiveness : public QWidget, private LivenessSession::Page {
    Q_OBJECT

public:
    static inline const QString kDefaultVideoError =
        QStringLiteral("Không nhận diện được khuôn mặt, vui lòng thử lại");
    static inline const QString kTooManyAttempts = QStringLiteral(
        "Quý khách đã thử quá số lần cho phép, quý khách vui lòng thử lại hoặc đến quầy giao "
        "dịch/chi nhánh gần nhất để đăng ký tài khoản.");

    explicit EKycStepThreeLiveness(QWidget* parent = nullptr);
    ~EKycStepThreeLiveness() override;

    // What tests and the demo look at.
    int startCountdownSeconds() const { return _session->startCountdownSeconds(); }
    int countdownSeconds() const { return _session->countdownSeconds(); }
    int livenessStep() const { return _session->livenessStep(); }
    int livenessErrorCount() const { return _session->refusals(); }
    int selectedCameraIndex() const;
    bool isCameraInitialized() const;
    // The camera the preview shows (and the engine is configured with).
    std::optional<platform::CameraDescription> selectedCamera() const;
    // The camera the engine is configured with (none before its first layout).
    std::optional<platform::CameraDescription> engineCamera() const;
    // Verdicts of the engine that reached the page, for tests that wait on the engine.
    int handledVerdicts() const { return _session->handledVerdicts(); }
    // The last recorded video's file, while the page keeps it.
    const QString& videoPath() const { return _videoPath; }
    QPushButton* closeControl() const { return _close; }
    QPushButton* switchControl() const { return _switch; }
    QLabel* promptBox() const { return _prompt; }
    QLabel* startCountdownFigure() const { return _figure; }
    EKycStepThreeRecordingButton* recordingBadge() const { return _badge; }
    EKycStepThreeZoomInOutAnim* zoomHint() const { return _zoomHint; }
    platform::CameraController* cameraController() const;
    CameraPage* cameraPage() const { return _camera; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the session asks of the page.
    void openCamera() override;
    void sendVideo(const QString& path) override;
    void showError(const QString& text) override;
    void showFailure(const QString& message) override;
    void showTooManyAttempts() override;
    void videoAccepted() override;

    void rebuild();
    void paintFaceFrame(QPainter& painter, const QRect& area);
    void layoutOverlays();
    void firstLayout();

    void disposeCamera(std::function<void()> done = {});
    void initZeltorSDK();
    void onUploaded(const LivenessUploadOutcome& outcome);
    void onSwitchCamera();
    void onClose();
    void cancelAttempt();
    void forgetVideo();

    EKycStepThreeLivenessNotifier& _model;
    bool _isSdkInitialized = false;
    // The camera: one opening at a time, released before the page leaves; the engine is told
    // of every camera that opens, so it judges the frames by the camera they come from.
    CameraPage* _camera;
    LivenessCamera _sessionCamera;
    // The countdown, the recording and what became of the video: the visit's attempts.
    LivenessSession* _session;
    std::shared_ptr<verification_engine::SdkConfig> _sdkConfig;
    std::unique_ptr<verification_engine::FaceValidation> _faceValidation;

    // The parent of the running upload: deleting it drops the answer.
    QPointer<QObject> _upload;
    QString _videoPath;
    QPointer<EKycAlertDialog> _videoErrorDialog;
    QPointer<EKycAlertDialog> _tooManyAttemptsDialog;

    QSvgRenderer* _faceFrame;
    QLabel* _figure;
    EKycStepThreeZoomInOutAnim* _zoomHint;
    QPushButton* _close;
    EKycStepThreeRecordingButton* _badge;
    QLabel* _prompt;
    QPushButton* _switch;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
