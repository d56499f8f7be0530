/*
 * Runs the recording page's overlays around a session that owns the countdown, the recording and
 * the verdict on each video. The camera page feeds the preview and the face engine, and the engine
 * is configured only once the page is first visible with a non-empty size. Every change of the
 * camera, the session or the model calls rebuild, which picks each overlay's visibility from the
 * record-button state and lays them out. The session calls back into the page to open the camera,
 * upload a video and show toasts or dialogs; each later callback checks through a QPointer that
 * the page still exists.
 */
#include "step_three/ekyc_step_three_liveness.h"

#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgRenderer>

#include "app/route_names.h"
#include "app/state_models.h"
#include "components/camera_page.h"
#include "components/ekyc_alert_dialog.h"
#include "components/ekyc_style.h"
#include "components/face_validation_feed.h"
#include "components/liveness_recording_counter.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "main.h"
#include "platform/camera/camera_preview.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_liveness_rules.h"
#include "step_three/ekyc_step_three_recording_button.h"
#include "step_three/ekyc_step_three_zoom_in_out_anim.h"
#include "step_three/liveness_video_upload.h"
#include "verification_engine/src/face_validation.h"

namespace onboarding {
namespace {

using State = EKycStepThreeLivenessNotifier;

QPushButton* iconButton(const QString& objectName, const QString& asset, QSize area, QSize icon,
                        QWidget* parent) {
    // Flat, fixed-size and with no focus policy, so the overlay buttons never take keyboard focus.
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFixedSize(area);
    button->setIcon(QIcon(ekyc_style::assetPath(asset)));
    button->setIconSize(icon);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

// The initialiser order follows the members' declared order, which matters here: _sessionCamera
// wraps *_camera and _session takes _sessionCamera, so both must come after the camera.
EKycStepThreeLiveness::EKycStepThreeLiveness(QWidget* parent)
    : QWidget(parent),
      _model(StateModels::of<EKycStepThreeLivenessNotifier>()),
      _camera(new CameraPage(this, {CameraPage::Purpose::liveness, onboarding::cameras(), 1})),
      _sessionCamera(*_camera),
      _session(
          new LivenessSession(_model, ekycStepThreeLivenessRules(), _sessionCamera, *this, this)),
      _faceFrame(new QSvgRenderer(
          ekyc_style::assetPath(QStringLiteral("./assets/images/liveness_face_bg.svg")), this)),
      _figure(new QLabel(this)),
      _zoomHint(nullptr),
      _close(iconButton(QStringLiteral("ekyc_liveness_close"),
                        QStringLiteral("./assets/images/ic_x.svg"), {60, 60}, {28, 28}, this)),
      _badge(new EKycStepThreeRecordingButton(
          QString::number(LivenessRecordingCounter::kFirstSecond), false, this)),
      _prompt(new QLabel(this)),
      _switch(iconButton(QStringLiteral("ekyc_liveness_switch_camera"),
                         QStringLiteral("./assets/images/ic_switch_camera.svg"), {56, 56}, {28, 28},
                         this)) {
    setObjectName(QStringLiteral("ekyc_step_three_liveness"));
    // Wherever the preview does not cover the page, the window shows black.
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    feedFaceValidation(*_camera, _faceValidation);
    connect(_camera, &CameraPage::changed, this, [this] { rebuild(); });
    // The face frame is painted with the picture it frames.
    _camera->preview()->addOverlay(
        [this](QPainter& painter, const QRect& area) { paintFaceFrame(painter, area); }, this);
    _figure->setObjectName(QStringLiteral("ekyc_liveness_start_countdown"));
    _figure->setAlignment(Qt::AlignCenter);
    _figure->setFont(ekyc_style::font(QStringLiteral("svn_gilroy_bold"), 96, QFont::Bold));
    _figure->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Taps pass through the countdown figure to whatever lies beneath it.
    _figure->setAttribute(Qt::WA_TransparentForMouseEvents);
    _zoomHint = new EKycStepThreeZoomInOutAnim(true, this);
    // The zoom hint is created after the other overlays and so would stack above them; raising
    // them keeps the buttons, badge and prompt visible and clickable over the hint.
    _close->raise();
    _badge->raise();
    _prompt->setObjectName(QStringLiteral("ekyc_liveness_prompt"));
    _prompt->setAlignment(Qt::AlignCenter);
    _prompt->setWordWrap(true);
    _prompt->setFont(ekyc_style::medium(18, QFont::Medium));
    _prompt->setStyleSheet(QStringLiteral(
        "color: #1B1F24; background: white; border-radius: 10px; padding: 10px 14px;"));
    _switch->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgba(128, 128, 128, 150); border-radius: 28px; }"));
    _switch->raise();
    _prompt->raise();

    connect(_close, &QPushButton::clicked, this, [this] { onClose(); });
    connect(_switch, &QPushButton::clicked, this, [this] { onSwitchCamera(); });
    connect(_session, &LivenessSession::changed, this, [this] { rebuild(); });
    _subscription.follow(_model, this, [this] { rebuild(); });

    // The session is reset through resetStateLater rather than directly, while rebuild shows the
    // overlays at once from the current state.
    _session->resetStateLater();
    rebuild();
}

EKycStepThreeLiveness::~EKycStepThreeLiveness() {
    // Teardown order: the attempt and its upload stop first, then the engine, then the camera, and
    // last the recorded file is removed from disk.
    cancelAttempt();
    // The engine's workers end before the camera goes, so no verdict meets a half-gone page.
    _faceValidation.reset();
    _camera->release();
    forgetVideo();
}

std::optional<platform::CameraDescription> EKycStepThreeLiveness::selectedCamera() const {
    return _camera->selectedCamera();
}

int EKycStepThreeLiveness::selectedCameraIndex() const {
    return _camera->selectedCameraIndex();
}

bool EKycStepThreeLiveness::isCameraInitialized() const {
    return _camera->isCameraInitialized();
}

std::optional<platform::CameraDescription> EKycStepThreeLiveness::engineCamera() const {
    // Empty until the first layout has configured the engine.
    if (!_sdkConfig) {
        return std::nullopt;
    }
    return _sdkConfig->cameraDescription;
}

platform::CameraController* EKycStepThreeLiveness::cameraController() const {
    return _camera->controller();
}

// --- what the page shows ---------------------------------------------------------------------

void EKycStepThreeLiveness::rebuild() {
    // The figure shows only in the start countdown; recording hides the close button, the zoom
    // hint and the switch, while uploading hides only the hint and the switch, so the page can
    // still be closed during an upload. The prompt is always shown.
    const int state = _model.captureButtonState();
    const bool recording = state == State::kRecording;
    const bool uploading = state == State::kUploading;
    _figure->setText(QString::number(_session->startCountdownSeconds()));
    _figure->setVisible(state == State::kStartCountdown);
    _zoomHint->setShow(!recording && !uploading);
    _close->setVisible(!recording);
    _badge->setValues(QString::number(_session->countdownSeconds()), recording);
    _prompt->setText(_model.livenessMessage());
    _prompt->setVisible(true);
    _switch->setVisible(!recording && !uploading);
    layoutOverlays();
}

void EKycStepThreeLiveness::layoutOverlays() {
    // Example at 390×844 with the 56×56 switch: the prompt box is 342 wide at (24, 88) and at
    // least 44 high, the badge is centred vertically in the 60-high row of the close button at y
    // 24, and the switch sits at (167, 756).
    const int w = width();
    const int h = height();
    _zoomHint->setGeometry(rect());
    _figure->setGeometry(0, 0, w, h);
    constexpr int kTop = 24;
    _close->move(8, kTop);
    const QSize badge = _badge->sizeHint();
    _badge->setGeometry(w - 16 - badge.width(), kTop + (60 - badge.height()) / 2, badge.width(),
                        badge.height());
    // Clamped so a page narrower than 48 never asks for a negative width.
    const int boxWidth = std::max(0, w - 48);
    const int boxHeight = _prompt->heightForWidth(boxWidth);
    _prompt->setGeometry(24, kTop + 64, boxWidth, std::max(boxHeight, 44));
    _switch->move((w - _switch->width()) / 2, h - 32 - _switch->height());
}

void EKycStepThreeLiveness::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutOverlays();
    // Also runs on resize, because the first show may come while the size is still empty.
    firstLayout();
}

void EKycStepThreeLiveness::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    firstLayout();
}

void EKycStepThreeLiveness::firstLayout() {
    // The engine's window comes from the page's size: configure it once, when the page is first
    // laid out on screen.
    if (!_isSdkInitialized && isVisible() && !size().isEmpty()) {
        initZeltorSDK();
        _isSdkInitialized = true;
    }
}

void EKycStepThreeLiveness::paintFaceFrame(QPainter& painter, const QRect& area) {
    // Without a valid frame picture nothing is painted, not even the dimming.
    if (!_faceFrame->isValid()) {
        return;
    }
    // The oval picture across the screen's width, centred on the face window, and the screen
    // dimmed around the oval it draws (centred in the picture, 276 of its 390 wide and 376 of
    // its 500 high).
    const QSizeF natural = _faceFrame->defaultSize();
    // max(1.0, …) keeps a picture with zero width from dividing by zero. Example: a 390×500
    // picture on a 390×844 area gives a frame 500 high from y 172, with an oval of 276×376 centred
    // at (195, 422).
    const double height = area.width() * natural.height() / std::max(1.0, natural.width());
    const QRectF frame(0, area.height() / 2.0 - height / 2, area.width(), height);
    const QSizeF oval(frame.width() * 276.0 / 390.0, frame.height() * 376.0 / 500.0);
    QPainterPath dim;
    dim.addRect(QRectF(area));
    dim.addEllipse(QRectF(frame.center() - QPointF(oval.width() / 2, oval.height() / 2), oval));
    // Odd-even filling leaves the oval, which lies inside both shapes, unfilled, so only the area
    // around it is dimmed.
    dim.setFillRule(Qt::OddEvenFill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dim, QColor(0, 0, 0, 140));
    _faceFrame->render(&painter, frame);
}

// --- the engine and the camera ----------------------------------------------------------------

void EKycStepThreeLiveness::initZeltorSDK() {
    // _sdkConfig is set only here, from the page's size and camera at the first layout, so
    // engineCamera keeps reporting that camera afterwards.
    _sdkConfig = faceSdkConfig(size(), _camera->selectedCamera());
    _faceValidation = makeSessionFaceValidation(_sdkConfig, *_session);
}

void EKycStepThreeLiveness::openCamera() {
    // A failure leaves the preview black and the page as it is; the next change is accepted.
    _camera->open();
}

void EKycStepThreeLiveness::disposeCamera(std::function<void()> done) {
    // The optional done is handed to the camera page's release; callers that pass one check inside
    // it that the page still exists.
    _camera->release(std::move(done));
}

// --- the video -----------------------------------------------------------------------------

void EKycStepThreeLiveness::sendVideo(const QString& path) {
    // The new video replaces the last one of the page.
    forgetVideo();
    // The path is kept so that the next video or the page's destruction removes the file.
    _videoPath = path;
    // Deleting the previous upload's parent drops its answer, so only the newest upload can report
    // back.
    delete _upload.data();
    auto* upload = new QObject(this);
    _upload = upload;
    QPointer<EKycStepThreeLiveness> self(this);
    // The QPointer lets an answer that arrives after the page is gone be dropped.
    uploadLivenessVideo(upload, path, [self](const LivenessUploadOutcome& outcome) {
        if (self) {
            self->onUploaded(outcome);
        }
    });
}

void EKycStepThreeLiveness::onUploaded(const LivenessUploadOutcome& outcome) {
    delete _upload.data();
    // Each outcome maps to one session call: accepted to videoAccepted, unreadable to a plain
    // failure, refused to videoRefused with the service's message.
    switch (outcome.kind) {
        case LivenessUploadOutcome::Kind::accepted:
            _session->videoAccepted();
            return;
        case LivenessUploadOutcome::Kind::unreadable:
            _session->fail();
            return;
        case LivenessUploadOutcome::Kind::refused:
            _session->videoRefused(outcome.message);
            return;
    }
}

void EKycStepThreeLiveness::videoAccepted() {
    QPointer<EKycStepThreeLiveness> self(this);
    // The camera is released before step four opens: the push waits in the release's callback.
    disposeCamera([self] {
        if (!self || !isMounted(self.data())) {
            return;
        }
        // A pop back to this page gives a fresh recording page: countdown 3, counter 7, the
        // first prompt, the camera reopened. The reset runs on the session's own timer, so a
        // page removed together with step four opens nothing.
        NavigatorHelper::pushNamedWithCallback(self.data(), [self] {
            if (self) {
                self->_session->resetState();
            }
        });
    });
}

// --- toasts and dialogs --------------------------------------------------------------------

void EKycStepThreeLiveness::showError(const QString& text) {
    ToastHelper::showError(this, text);
}

// The retry restarts the session on the same page. The skip also closes a too-many-attempts dialog
// left open, stops the attempt, releases the camera and pops the page without waiting on a release
// callback.
void EKycStepThreeLiveness::showFailure(const QString& message) {
    QPointer<EKycStepThreeLiveness> self(this);
    _videoErrorDialog =
        EKycAlertDialog::openModal(this, QStringLiteral("alert_dialog_video_error"), message,
                                   {{QStringLiteral("Thử lại"),
                                     [self] {
                                         if (self && isMounted(self.data())) {
                                             self->_session->resetState();
                                         }
                                     }},
                                    {QStringLiteral("Bỏ qua"), [self] {
                                         if (!self || !isMounted(self.data())) {
                                             return;
                                         }
                                         if (self->_tooManyAttemptsDialog) {
                                             self->_tooManyAttemptsDialog->close();
                                         }
                                         self->cancelAttempt();
                                         self->disposeCamera();
                                         NavigatorHelper::pop(self.data());
                                     }}});
}

void EKycStepThreeLiveness::showTooManyAttempts() {
    QPointer<EKycStepThreeLiveness> self(this);
    // Its single button returns to step one.
    _tooManyAttemptsDialog = EKycAlertDialog::openModal(
        this, QStringLiteral("alert_dialog_liveness"), kTooManyAttempts,
        {{QStringLiteral("Đóng"), [self] {
              if (self && isMounted(self.data())) {
                  NavigatorHelper::popUntil(self.data(), routes::kStepOne);
              }
          }}});
}

// --- controls ------------------------------------------------------------------------------

void EKycStepThreeLiveness::onSwitchCamera() {
    // The camera page selects the other camera and opens it; the engine hears of it when it
    // has opened, before its first frame. State and timers stay as they are, except after a
    // recording that could not start: the other camera starts the attempt over. With one
    // camera the switch does nothing at all.
    if (!_camera->switchCamera()) {
        return;
    }
    // Only after a real switch does the session hear of it and the overlays redraw.
    _session->cameraSwitched();
    rebuild();
}

void EKycStepThreeLiveness::cancelAttempt() {
    // Stops the session and drops any pending upload answer; with no upload running, deleting the
    // null pointer does nothing.
    _session->stop();
    delete _upload.data();
}

void EKycStepThreeLiveness::onClose() {
    cancelAttempt();
    QPointer<EKycStepThreeLiveness> self(this);
    disposeCamera([self] {
        if (!self || !isMounted(self.data())) {
            return;
        }
        // A back review on the stack means the card steps are done, so closing returns to the
        // liveness instruction; otherwise it goes back to step three's first screen.
        const QString target = NavigatorHelper::contains(routes::kStepThreeBackCameraReview)
                                   ? routes::kStepThreeLivenessInstruction
                                   : routes::kStepThree;
        if (NavigatorHelper::contains(target)) {
            NavigatorHelper::popUntil(self.data(), target);
        } else {
            // The recording page leaves in every case: replaced by the page it returns to.
            NavigatorHelper::pushReplacementNamed(self.data(), target);
        }
    });
}

void EKycStepThreeLiveness::forgetVideo() {
    // An empty path means the page has no file to remove; clearing it keeps a repeated call from
    // touching the file system.
    if (!_videoPath.isEmpty()) {
        QFile::remove(_videoPath);
        _videoPath.clear();
    }
}

}  // namespace onboarding
