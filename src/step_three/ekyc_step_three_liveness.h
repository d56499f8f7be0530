// Step three's face video, route "/step_three_liveness". The front camera's picture under a
// face frame; the engine judges every frame, and once it sees one acceptable face the page
// counts 3 down to 0 and records about 8 s of video while it asks for a turn of the head to
// the left and then to the right. The video goes to the onboarding service: accepted, step four
// opens on top ("/step_four_point_one") and a pop back to this page gives a fresh recording
// page; refused, a dialog offers a retry or a skip, and the third refusal of a visit also shows
// the too-many-attempts dialog that leads back to step one.
//
// The record-button state and the prompt live in `EKycStepThreeLivenessNotifier`; the camera,
// the engine, the timers and the counters belong to the visit and end with the page.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

#include "app/change_subscription.h"
#include "components/liveness_head_turn_steps.h"
#include "helpers/clock.h"
#include "helpers/throttler.h"
#include "platform/camera/camera_controller.h"

class QLabel;
class QPainter;
class QPushButton;
class QSvgRenderer;

namespace verification_engine {
class FaceValidation;
}

namespace onboarding {

class CameraPage;
class EKycAlertDialog;
class EKycStepThreeLivenessNotifier;
class EKycStepThreeRecordingButton;
class EKycStepThreeZoomInOutAnim;
class LivenessRecordingCounter;
struct LivenessUploadOutcome;

class EKycStepThreeLiveness : public QWidget {
    Q_OBJECT

public:
    static inline const QString kDefaultVideoError =
        QStringLiteral("Không nhận diện được khuôn mặt, vui lòng thử lại");
    static inline const QString kTooManyAttempts = QStringLiteral(
        "Quý khách đã thử quá số lần cho phép, quý khách vui lòng thử lại hoặc đến quầy giao "
        "dịch/chi nhánh gần nhất để đăng ký tài khoản.");
    static constexpr int kStartCountdownFirst = 3;
    static constexpr int kOpeningDelayMs = 300;
    static constexpr int kAttemptsAllowed = 3;

    explicit EKycStepThreeLiveness(QWidget* parent = nullptr);
    ~EKycStepThreeLiveness() override;

    // What tests and the demo look at.
    int startCountdownSeconds() const { return _startCountdownSeconds; }
    int countdownSeconds() const;
    int livenessStep() const { return _headTurn.step(); }
    int livenessErrorCount() const { return _livenessErrorCount; }
    int selectedCameraIndex() const;
    bool isCameraInitialized() const;
    // The camera the preview shows (and the engine is configured with).
    std::optional<platform::CameraDescription> selectedCamera() const;
    // The camera the engine is configured with (none before its first layout).
    std::optional<platform::CameraDescription> engineCamera() const { return _engineCamera; }
    // Verdicts of the engine that reached the page, for tests that wait on the engine.
    int handledVerdicts() const { return _handledVerdicts; }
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

    // The engine's verdicts (public so that the engine's callbacks and tests reach them).
    void onFaceLivenessCallback(bool isValid, const QString& name);
    void onFaceDetectionCallback(bool isValid, double percent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void paintFaceFrame(QPainter& painter, const QRect& area);
    void layoutOverlays();
    void firstLayout();

    void resetState();
    void onNewCameraSelected();
    void disposeCamera(std::function<void()> done = {});
    void initZeltorSDK();
    void startTimer3SecondCountDown();
    void startVideoRecording();
    void recordingCouldNotStart(const QString& toast);
    // Back to waiting for a face with the countdown at 3, as after the page's reset.
    void startOver();
    void startTimer();
    void stopRecordingAndUpload();
    void onUploaded(const LivenessUploadOutcome& outcome);
    void handleVideoError(const QString& message = kDefaultVideoError);
    void showLivenessErrorDialog();
    void onSwitchCamera();
    void onClose();
    void onReturnFromStepFour();
    void cancelAttempt();
    void forgetVideo();

    EKycStepThreeLivenessNotifier& _model;
    bool _isSdkInitialized = false;
    // Set by an accepted video: verdicts still on their way are ignored until the page is
    // reset after step four is left.
    bool _accepted = false;
    int _livenessErrorCount = 0;
    int _handledVerdicts = 0;
    std::optional<platform::CameraDescription> _engineCamera;
    int _startCountdownSeconds = kStartCountdownFirst;
    LivenessHeadTurnSteps _headTurn;
    LivenessRecordingCounter* _counter;
    std::unique_ptr<verification_engine::FaceValidation> _faceValidation;
    // The camera: one opening at a time, released before the page leaves; the engine is told
    // of every camera that opens, so it judges the frames by the camera they come from.
    CameraPage* _camera;

    Timer _openingDelay;
    Timer _resetDelay;
    Timer _timer3SecondCountDown;
    Throttler _livenessThrottler{1000};
    Throttler _stateThrottler{300};
    Throttler _detectionThrottler{1000};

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
