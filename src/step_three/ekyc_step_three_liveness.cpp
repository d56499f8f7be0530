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
#include "components/face_window.h"
#include "components/liveness_recording_counter.h"
#include "helpers/app_func.h"
#include "helpers/event_helper.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "helpers/verification_engine_factory.h"
#include "main.h"
#include "platform/camera/camera_preview.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_recording_button.h"
#include "step_three/ekyc_step_three_zoom_in_out_anim.h"
#include "step_three/liveness_video_upload.h"

namespace onboarding {
namespace {

using State = EKycStepThreeLivenessNotifier;

const QString kPrecheckFail = QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail");
const QString kPutFaceInFrame = QStringLiteral("Đưa mặt vào khung hình");
const QString kRecordingStartsSoon =
    QStringLiteral("Video sẽ tự động bắt đầu, vui lòng giữ nguyên khuôn mặt");

struct LivenessPrompt {
    QString prompt;
    QString eventKey;
};

// The prompt and the analytics key of a liveness verdict, by its name.
LivenessPrompt promptForVerdict(const QString& name) {
    if (name == QLatin1String("MASK")) {
        return {QStringLiteral("Hãy bỏ khẩu trang"), QStringLiteral("Face_covered")};
    }
    if (name == QLatin1String("COVER") || name == QLatin1String("HAND")) {
        return {QStringLiteral("Khuôn mặt bị che"), QStringLiteral("Face_covered")};
    }
    if (name == QLatin1String("SUNGLASSES")) {
        return {QStringLiteral("Hãy bỏ kính"), QStringLiteral("Face_covered")};
    }
    if (name == QLatin1String("TWO_FACE")) {
        return {QStringLiteral("Nhiều khuôn mặt trong hình"), QStringLiteral("Many_Faces")};
    }
    if (name == QLatin1String("SMALL_FACE")) {
        return {QStringLiteral("Đưa mặt lại gần hơn"), QStringLiteral("Closer_Face")};
    }
    if (name == QLatin1String("VALID")) {
        return {kRecordingStartsSoon, QString()};
    }
    if (name == QLatin1String("NO_FACE")) {
        return {kPutFaceInFrame, QStringLiteral("No_Face")};
    }
    return {};
}

QPushButton* iconButton(const QString& objectName, const QString& asset, QSize area, QSize icon,
                        QWidget* parent) {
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

EKycStepThreeLiveness::EKycStepThreeLiveness(QWidget* parent)
    : QWidget(parent),
      _model(StateModels::of<EKycStepThreeLivenessNotifier>()),
      _counter(new LivenessRecordingCounter(this)),
      _camera(new CameraPage(this, {CameraPage::Purpose::liveness, onboarding::cameras(), 1})),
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
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    feedFaceValidation(*_camera, _faceValidation,
                       [this](const platform::CameraDescription& shown) { _engineCamera = shown; });
    connect(_camera, &CameraPage::changed, this, [this] { rebuild(); });
    // The face frame is painted with the picture it frames.
    _camera->preview()->addOverlay(
        [this](QPainter& painter, const QRect& area) { paintFaceFrame(painter, area); }, this);
    _figure->setObjectName(QStringLiteral("ekyc_liveness_start_countdown"));
    _figure->setAlignment(Qt::AlignCenter);
    _figure->setFont(ekyc_style::font(QStringLiteral("svn_gilroy_bold"), 96, QFont::Bold));
    _figure->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    _figure->setAttribute(Qt::WA_TransparentForMouseEvents);
    _zoomHint = new EKycStepThreeZoomInOutAnim(true, this);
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
    connect(_counter, &LivenessRecordingCounter::changed, this, [this] { rebuild(); });
    connect(_counter, &LivenessRecordingCounter::finished, this,
            [this] { stopRecordingAndUpload(); });
    _subscription.follow(_model, this, [this] { rebuild(); });

    _openingDelay = AppFunc::setTimeout([this] { resetState(); }, kOpeningDelayMs, this);
    rebuild();
}

EKycStepThreeLiveness::~EKycStepThreeLiveness() {
    _livenessThrottler.dispose();
    _stateThrottler.dispose();
    _detectionThrottler.dispose();
    _openingDelay.cancel();
    _resetDelay.cancel();
    _timer3SecondCountDown.cancel();
    _counter->stop();
    delete _upload.data();
    // The engine's workers end before the camera goes, so no verdict meets a half-gone page.
    _faceValidation.reset();
    _camera->release();
    forgetVideo();
}

int EKycStepThreeLiveness::countdownSeconds() const {
    return _counter->seconds();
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

platform::CameraController* EKycStepThreeLiveness::cameraController() const {
    return _camera->controller();
}

// --- what the page shows ---------------------------------------------------------------------

void EKycStepThreeLiveness::rebuild() {
    const int state = _model.captureButtonState();
    const bool recording = state == State::kRecording;
    const bool uploading = state == State::kUploading;
    _figure->setText(QString::number(_startCountdownSeconds));
    _figure->setVisible(state == State::kStartCountdown);
    _zoomHint->setShow(!recording && !uploading);
    _close->setVisible(!recording);
    _badge->setValues(QString::number(_counter->seconds()), recording);
    _prompt->setText(_model.livenessMessage());
    _prompt->setVisible(true);
    _switch->setVisible(!recording && !uploading);
    layoutOverlays();
}

void EKycStepThreeLiveness::layoutOverlays() {
    const int w = width();
    const int h = height();
    _zoomHint->setGeometry(rect());
    _figure->setGeometry(0, 0, w, h);
    constexpr int kTop = 24;
    _close->move(8, kTop);
    const QSize badge = _badge->sizeHint();
    _badge->setGeometry(w - 16 - badge.width(), kTop + (60 - badge.height()) / 2, badge.width(),
                        badge.height());
    const int boxWidth = std::max(0, w - 48);
    const int boxHeight = _prompt->heightForWidth(boxWidth);
    _prompt->setGeometry(24, kTop + 64, boxWidth, std::max(boxHeight, 44));
    _switch->move((w - _switch->width()) / 2, h - 32 - _switch->height());
}

void EKycStepThreeLiveness::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutOverlays();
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
    if (!_faceFrame->isValid()) {
        return;
    }
    // The oval picture across the screen's width, centred on the face window, and the screen
    // dimmed around the oval it draws (centred in the picture, 276 of its 390 wide and 376 of
    // its 500 high).
    const QSizeF natural = _faceFrame->defaultSize();
    const double height = area.width() * natural.height() / std::max(1.0, natural.width());
    const QRectF frame(0, area.height() / 2.0 - height / 2, area.width(), height);
    const QSizeF oval(frame.width() * 276.0 / 390.0, frame.height() * 376.0 / 500.0);
    QPainterPath dim;
    dim.addRect(QRectF(area));
    dim.addEllipse(QRectF(frame.center() - QPointF(oval.width() / 2, oval.height() / 2), oval));
    dim.setFillRule(Qt::OddEvenFill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(dim, QColor(0, 0, 0, 140));
    _faceFrame->render(&painter, frame);
}

// --- the visit's life ----------------------------------------------------------------------

void EKycStepThreeLiveness::resetState() {
    _resetDelay.cancel();
    _resetDelay = AppFunc::setTimeout(
        [this] {
            _headTurn.reset();
            _accepted = false;
            onNewCameraSelected();
            _model.clearData();
            _model.setLivenessMessage(kPutFaceInFrame);
            _model.setSaptureButtonState(State::kWaitingForFace);
            _timer3SecondCountDown.cancel();
            _counter->reset();
            _startCountdownSeconds = kStartCountdownFirst;
            rebuild();
        },
        kOpeningDelayMs, this);
}

void EKycStepThreeLiveness::initZeltorSDK() {
    auto config = std::make_shared<verification_engine::SdkConfig>();
    config->screenSize = {static_cast<double>(width()), static_cast<double>(height())};
    config->maskView = faceWindow(size());
    config->validationStep = verification_engine::ValidationStep::CARDBACK;
    // The camera the preview shows, never another: its lens and sensor orientation turn the
    // frames and set the sign of the head turn.
    _engineCamera = _camera->selectedCamera();
    config->cameraDescription = _engineCamera.value_or(platform::CameraDescription{});
    QPointer<EKycStepThreeLiveness> self(this);
    _faceValidation = makeFaceValidation(
        config,
        [self](const std::vector<verification_engine::Detection>&, const QImage&, bool isValid,
               const std::string&, const std::string&, double percent) {
            if (self && isMounted(self.data())) {
                self->onFaceDetectionCallback(isValid, percent);
            }
        },
        [self](bool isValid, const std::string& name, const std::string&) {
            if (self && isMounted(self.data())) {
                self->onFaceLivenessCallback(isValid, QString::fromStdString(name));
            }
        });
}

void EKycStepThreeLiveness::onNewCameraSelected() {
    // A failure leaves the preview black and the page as it is; the next change is accepted.
    _camera->open();
}

void EKycStepThreeLiveness::disposeCamera(std::function<void()> done) {
    _camera->release(std::move(done));
}

// --- verdicts ------------------------------------------------------------------------------

void EKycStepThreeLiveness::onFaceLivenessCallback(bool, const QString& name) {
    ++_handledVerdicts;
    if (_accepted || _model.captureButtonState() != State::kWaitingForFace) {
        return;
    }
    const LivenessPrompt verdict = promptForVerdict(name);
    if (name == QLatin1String("VALID")) {
        _model.setLivenessMessage(verdict.prompt);
        _stateThrottler.run([this] { _model.setSaptureButtonState(State::kStartCountdown); });
        startTimer3SecondCountDown();
    }
    const QString prompt = verdict.prompt;
    _livenessThrottler.run([this, prompt] { _model.setLivenessMessage(prompt); });
    QList<EventKeyValue> pairs;
    if (!verdict.eventKey.isEmpty()) {
        pairs.append({verdict.eventKey, QString()});
    }
    EventHelper::registerEvents(kPrecheckFail, pairs);
}

void EKycStepThreeLiveness::onFaceDetectionCallback(bool isValid, double percent) {
    ++_handledVerdicts;
    if (_accepted || _model.captureButtonState() != State::kRecording) {
        return;
    }
    const int before = _headTurn.step();
    const LivenessHeadTurnSteps::Verdict verdict = _headTurn.onDetection(isValid, percent);
    if (_headTurn.step() != before) {
        rebuild();
    }
    const QString prompt = LivenessHeadTurnSteps::prompt(verdict.promptStep);
    _detectionThrottler.run([this, prompt] { _model.setLivenessMessage(prompt); });
}

// --- countdown, recording, upload ----------------------------------------------------------

void EKycStepThreeLiveness::startTimer3SecondCountDown() {
    // One countdown at a time: a second accepting verdict never starts another.
    if (_timer3SecondCountDown.isActive()) {
        return;
    }
    _timer3SecondCountDown = Clock::instance().periodic(
        Milliseconds(1000),
        [this] {
            if (_startCountdownSeconds != 0) {
                --_startCountdownSeconds;
                rebuild();
                return;
            }
            _timer3SecondCountDown.cancel();
            _model.setSaptureButtonState(State::kStartingRecording);
            startVideoRecording();
        },
        this);
}

void EKycStepThreeLiveness::startVideoRecording() {
    if (_model.captureButtonState() != State::kStartingRecording) {
        return;
    }
    platform::CameraController* controller = _camera->controller();
    if (!controller || !controller->value().isInitialized) {
        recordingCouldNotStart(QStringLiteral("Lỗi, không tìm thấy camera"));
        return;
    }
    if (controller->value().isRecordingVideo) {
        return;
    }
    QPointer<EKycStepThreeLiveness> self(this);
    QPointer<platform::CameraController> recorder(controller);
    controller->startVideoRecording([self, recorder](platform::CameraStatus status) {
        if (!self || !isMounted(self.data())) {
            return;
        }
        // A camera switched meanwhile records nothing, and the switch has started over.
        if (!recorder || recorder != self->_camera->controller() ||
            self->_model.captureButtonState() != State::kStartingRecording) {
            return;
        }
        if (status) {
            self->recordingCouldNotStart(QStringLiteral("Lỗi, không quay được video"));
            return;
        }
        if (self->_livenessErrorCount != 0) {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_RETRY"));
        } else {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_START"));
            EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_liveness_start"));
        }
        self->_model.setSaptureButtonState(State::kRecording);
        self->startTimer();
    });
}

void EKycStepThreeLiveness::recordingCouldNotStart(const QString& toast) {
    // Said once; the page then waits in this state, where verdicts start nothing: the customer
    // switches the camera (which starts over) or leaves. Starting over by itself would show the
    // countdown and the same error again and again.
    ToastHelper::showError(this, toast);
    rebuild();
}

void EKycStepThreeLiveness::startTimer() {
    _headTurn.begin();
    rebuild();
    _counter->start();
}

void EKycStepThreeLiveness::stopRecordingAndUpload() {
    platform::CameraController* controller = _camera->controller();
    if (!controller) {
        _model.setSaptureButtonState(State::kAttemptFailed);
        handleVideoError();
        return;
    }
    QPointer<EKycStepThreeLiveness> self(this);
    controller->stopVideoRecording([self](platform::CameraFileResult file) {
        if (!self || !isMounted(self.data())) {
            if (!file.path.isEmpty()) {
                QFile::remove(file.path);
            }
            return;
        }
        if (file.error || file.path.isEmpty()) {
            self->_model.setSaptureButtonState(State::kAttemptFailed);
            self->handleVideoError();
            return;
        }
        // The new video replaces the last one of the page.
        self->forgetVideo();
        self->_videoPath = file.path;
        self->_model.setLivenessMessage(QStringLiteral("Đang xử lý video"));
        self->_model.setSaptureButtonState(State::kUploading);
        delete self->_upload.data();
        auto* upload = new QObject(self.data());
        self->_upload = upload;
        uploadLivenessVideo(upload, file.path, [self](const LivenessUploadOutcome& outcome) {
            if (self) {
                self->onUploaded(outcome);
            }
        });
    });
}

void EKycStepThreeLiveness::onUploaded(const LivenessUploadOutcome& outcome) {
    delete _upload.data();
    switch (outcome.kind) {
        case LivenessUploadOutcome::Kind::accepted: {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO"));
            _accepted = true;
            _model.setSaptureButtonState(State::kWaitingForFace);
            _model.setLivenessMessage(QStringLiteral("Thành công"));
            QPointer<EKycStepThreeLiveness> self(this);
            disposeCamera([self] {
                if (!self || !isMounted(self.data())) {
                    return;
                }
                NavigatorHelper::pushNamedWithCallback(self.data(), [self] {
                    if (self) {
                        self->onReturnFromStepFour();
                    }
                });
            });
            return;
        }
        case LivenessUploadOutcome::Kind::unreadable:
            _model.setSaptureButtonState(State::kAttemptFailed);
            handleVideoError();
            return;
        case LivenessUploadOutcome::Kind::refused:
            _model.setSaptureButtonState(State::kAttemptFailed);
            ++_livenessErrorCount;
            if (_livenessErrorCount == kAttemptsAllowed) {
                showLivenessErrorDialog();
            }
            handleVideoError(outcome.message.isEmpty() ? kDefaultVideoError : outcome.message);
            return;
    }
}

void EKycStepThreeLiveness::onReturnFromStepFour() {
    // A fresh recording page: countdown 3, counter 7, the first prompt, the camera reopened.
    // The reset runs on the page's own timer, so a page removed together with step four
    // opens nothing.
    resetState();
}

// --- dialogs -------------------------------------------------------------------------------

void EKycStepThreeLiveness::handleVideoError(const QString& message) {
    QPointer<EKycStepThreeLiveness> self(this);
    _videoErrorDialog =
        EKycAlertDialog::openModal(this, QStringLiteral("alert_dialog_video_error"), message,
                                   {{QStringLiteral("Thử lại"),
                                     [self] {
                                         if (self && isMounted(self.data())) {
                                             self->resetState();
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

void EKycStepThreeLiveness::showLivenessErrorDialog() {
    QPointer<EKycStepThreeLiveness> self(this);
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
    if (_model.captureButtonState() == State::kStartingRecording) {
        startOver();
    }
    rebuild();
}

void EKycStepThreeLiveness::startOver() {
    _startCountdownSeconds = kStartCountdownFirst;
    _counter->reset();
    _headTurn.reset();
    _model.setLivenessMessage(kPutFaceInFrame);
    _model.setSaptureButtonState(State::kWaitingForFace);
}

void EKycStepThreeLiveness::cancelAttempt() {
    _openingDelay.cancel();
    _resetDelay.cancel();
    _timer3SecondCountDown.cancel();
    _counter->stop();
    delete _upload.data();
}

void EKycStepThreeLiveness::onClose() {
    cancelAttempt();
    QPointer<EKycStepThreeLiveness> self(this);
    disposeCamera([self] {
        if (!self || !isMounted(self.data())) {
            return;
        }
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
    if (!_videoPath.isEmpty()) {
        QFile::remove(_videoPath);
        _videoPath.clear();
    }
}

}  // namespace onboarding
