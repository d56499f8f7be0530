#include "capture/capture_liveness.h"

#include <QFile>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "apis/api_tarsk_helper.h"
#include "apis/log_masking.h"
#include "app/route_names.h"
#include "app/state_models.h"
#include "capture/capture_host.h"
#include "capture/capture_liveness_notifier.h"
#include "capture/capture_result_message.h"
#include "capture/capture_texts.h"
#include "components/camera_page.h"
#include "components/ekyc_style.h"
#include "components/face_validation_feed.h"
#include "components/face_window.h"
#include "components/flat_icon_button.h"
#include "components/liveness_recording_counter.h"
#include "helpers/app_config.h"
#include "helpers/app_func.h"
#include "helpers/console_log.h"
#include "helpers/event_helper.h"
#include "helpers/i18n_helper.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/picture_file.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "helpers/verification_engine_factory.h"
#include "step_three/capture_control.h"

namespace onboarding {
namespace {

using State = CaptureLivenessNotifier::State;

const QString kNoCamera = QStringLiteral("Lỗi, không tìm thấy camera");
const QString kNotRecorded = QStringLiteral("Lỗi, không quay được video");
// The host's liveness types that name a Tarsk path.
const QString kOpenCard = QStringLiteral("OPEN_CARD");
const QString kUpdateFaceId = QStringLiteral("UPDATE_REGISTER_FACE_ID");

QString prompt(const char* key) {
    return I18NHelper::getString(QString::fromLatin1(key));
}

// The prompt key of a face verdict, and whether it makes the record control ready.
std::pair<QString, bool> verdictPrompt(const std::string& name) {
    if (name == "MASK") {
        return {prompt("capture_liveness_take_off_mask"), false};
    }
    if (name == "COVER" || name == "HAND") {
        return {prompt("capture_liveness_face_covered"), false};
    }
    if (name == "SUNGLASSES") {
        return {prompt("capture_liveness_take_off_sunglasses"), false};
    }
    if (name == "TWO_FACE") {
        return {prompt("capture_liveness_two_face"), false};
    }
    if (name == "SMALL_FACE") {
        return {prompt("capture_liveness_move_face_closer"), false};
    }
    if (name == "VALID") {
        return {prompt("capture_liveness_click_button_record"), true};
    }
    if (name == "NO_FACE") {
        return {prompt("capture_liveness_put_face_into_frame"), false};
    }
    return {QString(), false};
}

QString stepPrompt(int step) {
    switch (step) {
        case LivenessHeadTurnSteps::kFacing:
            return prompt("capture_liveness_turn_face_left");
        case LivenessHeadTurnSteps::kLeftSeen:
            return prompt("capture_liveness_turn_face_right");
        case LivenessHeadTurnSteps::kRightSeen:
            // The string table's key ends with a blank.
            return prompt("capture_liveness_keep_face_still ");
        default:
            return step < 0 ? prompt("capture_liveness_face_center") : QString();
    }
}

// The upload path for the host's liveness type; none for a type the service does not know.
std::optional<QString> videoPath() {
    const QString type = AppConfig::instance().livenessType().value_or(QString());
    if (type == kOpenCard) {
        return QStringLiteral("rest/v1/services/liveness?action=verify");
    }
    if (type == kUpdateFaceId) {
        return QStringLiteral("rest/v1/services/parse?parseType=RegisterFaceId&faceIdType=") +
               QString::fromLatin1(
                   QUrl::toPercentEncoding(AppConfig::instance().faceIdType().value_or(QString())));
    }
    return std::nullopt;
}

QLabel* mediumText(qreal size, const QColor& colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(ekyc_style::medium(size));
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// The message bubble: its picture with the avatar and the prompt over it.
class MessageBubble : public QWidget {
public:
    explicit MessageBubble(QWidget* parent) : QWidget(parent) { setFixedSize(296, 105); }

protected:
    void paintEvent(QPaintEvent*) override {
        static const QImage picture(
            ekyc_style::assetPath(QStringLiteral("./assets/images/bg_liveness_msg.png")));
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), picture);
    }
};

// Where the face-frame picture lies on a screen of that size whose oval must stay between
// `ovalTop` and `ovalBottom`.
QRectF faceFrameRect(const QSizeF& screen, const QSizeF& picture, qreal ovalTop, qreal ovalBottom) {
    if (picture.isEmpty() || screen.isEmpty()) {
        return {};
    }
    const qreal ovalHeight = CaptureLiveness::kOvalInPicture.height() * picture.height();
    const qreal room = std::max<qreal>(1, ovalBottom - ovalTop);
    const qreal scale = std::min(screen.width() / picture.width(), room / ovalHeight);
    const QSizeF shown = picture * scale;
    const qreal ovalFromTop = CaptureLiveness::kOvalInPicture.y() * shown.height();
    const qreal shownOvalTop =
        std::clamp(ovalFromTop, ovalTop, std::max(ovalTop, ovalBottom - ovalHeight * scale));
    return QRectF(QPointF((screen.width() - shown.width()) / 2, shownOvalTop - ovalFromTop), shown);
}

}  // namespace

CaptureLiveness::CaptureLiveness(std::vector<platform::CameraDescription> cameras, QWidget* parent)
    : QWidget(parent),
      _cameras(std::move(cameras)),
      _model(StateModels::of<CaptureLivenessNotifier>()) {
    setObjectName(QStringLiteral("capture_liveness"));
    CameraPage::Options options;
    options.purpose = CameraPage::Purpose::liveness;
    options.cameras = _cameras;
    // The front camera where there is one; with a single camera, that one.
    options.selectedCameraIndex = _cameras.size() > 1 ? 1 : 0;
    _camera = new CameraPage(this, options);
    _counter = new LivenessRecordingCounter(this);
    build();
    feedFaceValidation(*_camera, _faceValidation);
    connect(_camera, &CameraPage::changed, this, [this] { rebuild(); });
    connect(_camera, &CameraPage::failed, this, [this](const platform::CameraError&) {
        if (_camera->cameras().empty()) {
            ToastHelper::showError(this, capture_texts::noCamera());
        }
    });
    _subscription.follow(_model, this, [this] { rebuild(); });
    connect(_counter, &LivenessRecordingCounter::changed, this, [this] { rebuild(); });
    connect(_counter, &LivenessRecordingCounter::finished, this, [this] { stopAndUpload(); });
    _camera->preview()->addOverlay(
        [this](QPainter& painter, const QRect& area) {
            static const QImage frame(
                ekyc_style::assetPath(QStringLiteral("./assets/images/liveness_face_bg.png")));
            if (frame.isNull()) {
                return;
            }
            // The preview covers the page: the page's places are the preview's.
            const QRect shown = faceFrame(QSizeF(frame.size())).toRect().translated(area.topLeft());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(shown, frame);
            // What the picture leaves of the screen keeps its dimmed surround instead of
            // showing the bare preview there.
            QPainterPath rest;
            rest.addRect(QRectF(area));
            rest.addRect(QRectF(shown));
            rest.setFillRule(Qt::OddEvenFill);
            painter.fillPath(rest, frame.pixelColor(frame.width() / 2, frame.height() - 1));
        },
        this);
    AppFunc::setTimeout([this] { resetState(); }, 300, this);
    rebuild();
}

CaptureLiveness::~CaptureLiveness() {
    _livenessThrottler.dispose();
    _stateThrottler.dispose();
    _detectionThrottler.dispose();
    _counter->stop();
    _faceValidation.reset();
}

void CaptureLiveness::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 68, 0, 32);
    column->setSpacing(0);

    auto* top = new QWidget(this);
    top->setFixedWidth(296);
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(0, 0, 0, 0);
    topColumn->setSpacing(4);
    // The row is 16 high and the close control's tap area 60 by 60: the control is the page's
    // own, kept over the row's start, so that its tap area stands out of the row instead of
    // pushing the bubble down onto the face frame.
    _closeRow = new QWidget(top);
    _closeRow->setFixedHeight(16);
    _closeRow->installEventFilter(this);
    top->installEventFilter(this);
    topColumn->addWidget(_closeRow);
    _close = flatIconButton(QStringLiteral("./assets/images/ic_x.png"),
                            QStringLiteral("capture_liveness_close"), 60, 24, this);
    connect(_close, &QPushButton::clicked, this, [this] { onBackPressed(); });
    auto* bubble = new MessageBubble(top);
    _bubble = bubble;
    auto* bubbleRow = new QHBoxLayout(bubble);
    bubbleRow->setContentsMargins(8, 4, 12, 11);
    bubbleRow->setSpacing(8);
    auto* avatar = new QLabel(bubble);
    avatar->setFixedSize(78, 78);
    avatar->setScaledContents(true);
    avatar->setPixmap(
        QPixmap(ekyc_style::assetPath(QStringLiteral("./assets/images/ic_liveness_avatar_1.png"))));
    bubbleRow->addWidget(avatar);
    _message = mediumText(14, ekyc_style::mediumGrey, bubble);
    _message->setObjectName(QStringLiteral("capture_liveness_message"));
    bubbleRow->addWidget(_message, 1);
    topColumn->addWidget(bubble);
    column->addWidget(top, 0, Qt::AlignHCenter);
    column->addStretch(1);

    _countdown = mediumText(16, Qt::white, this);
    _countdown->setObjectName(QStringLiteral("capture_liveness_countdown"));
    _countdown->setAlignment(Qt::AlignCenter);
    column->addWidget(_countdown);
    column->addSpacing(16);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->addStretch(1);
    auto* record = new CaptureControl(this);
    record->setObjectName(QStringLiteral("capture_liveness_record"));
    connect(record, &CaptureControl::capture, this, &CaptureLiveness::startVideoRecording);
    _record = record;
    controls->addWidget(record);
    auto* right = new QHBoxLayout;
    right->addStretch(1);
    _switch = flatIconButton(QStringLiteral("./assets/images/ic_switch_camera_white.png"),
                             QStringLiteral("capture_liveness_switch_camera"), 24, 24, this);
    connect(_switch, &QPushButton::clicked, this, &CaptureLiveness::switchCamera);
    right->addWidget(_switch);
    right->addStretch(1);
    controls->addLayout(right, 1);
    column->addLayout(controls);
}

void CaptureLiveness::rebuild() {
    _message->setText(_model.livenessMessage());
    _countdown->setText(_counter->text());
    auto* record = static_cast<CaptureControl*>(_record);
    const int state = _model.captureButtonState();
    record->setLoading(state == State::kProcessing);
    record->setPicture(state == State::kReady
                           ? QStringLiteral("./assets/images/ic_capture.png")
                           : QStringLiteral("./assets/images/ic_capture_disabled.png"));
}

void CaptureLiveness::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_isSdkInitialized || size().isEmpty()) {
        return;
    }
    initZeltorSDK();
    _isSdkInitialized = true;
    takeOverBackAction(this, [this] { onBackPressed(); });
}

QRectF CaptureLiveness::faceFrame(const QSizeF& picture) const {
    // A little air between the oval and what stands above and below it.
    constexpr qreal kGap = 8;
    const qreal ovalTop = _bubble->mapTo(this, QPoint(0, _bubble->height())).y() + kGap;
    const qreal ovalBottom = _countdown->mapTo(this, QPoint(0, 0)).y() - kGap;
    return faceFrameRect(QSizeF(size()), picture, ovalTop, ovalBottom);
}

void CaptureLiveness::placeCloseControl() {
    if (!_close) {
        return;
    }
    const QPoint rowStart = _closeRow->mapTo(this, QPoint(0, _closeRow->height() / 2));
    _close->move(rowStart.x(), rowStart.y() - _close->height() / 2);
    _close->raise();
}

bool CaptureLiveness::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == _closeRow || watched == _closeRow->parent()) &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        placeCloseControl();
    }
    return QWidget::eventFilter(watched, event);
}

void CaptureLiveness::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_sdkConfig) {
        _sdkConfig->screenSize = {double(width()), double(height())};
        _sdkConfig->maskView = faceWindow(size());
    }
}

void CaptureLiveness::initZeltorSDK() {
    _sdkConfig = std::make_shared<verification_engine::SdkConfig>();
    _sdkConfig->screenSize = {double(width()), double(height())};
    _sdkConfig->maskView = faceWindow(size());
    _sdkConfig->validationStep = verification_engine::ValidationStep::CARDBACK;
    if (const auto camera = _camera->selectedCamera()) {
        _sdkConfig->cameraDescription = *camera;
    }
    QPointer<CaptureLiveness> self(this);
    _faceValidation = makeFaceValidation(
        _sdkConfig,
        [self](const std::vector<verification_engine::Detection>&, const QImage& picture,
               bool valid, const std::string&, const std::string&, double percent) {
            if (self && isMounted(self)) {
                self->onFaceDetectionCallback(picture, valid, percent);
            }
        },
        [self](bool valid, const std::string& name, const std::string&) {
            if (self && isMounted(self)) {
                self->onFaceLivenessCallback(valid, name);
            }
        });
}

void CaptureLiveness::resetState() {
    AppFunc::setTimeout(
        [this] {
            _steps.reset();
            if (!_camera->controller()) {
                _camera->open();
            }
            _model.clearData();
            _model.setLivenessMessage(prompt("capture_liveness_put_face_into_frame"));
            _model.setSaptureButtonState(State::kNotReady);
            _counter->reset();
            rebuild();
        },
        300, this);
}

void CaptureLiveness::onFaceLivenessCallback(bool, const std::string& name) {
    ++_handledVerdicts;
    const int state = _model.captureButtonState();
    if (state != State::kNotReady && state != State::kReady) {
        return;
    }
    const auto verdict = verdictPrompt(name);
    const QString text = verdict.first;
    const bool ready = verdict.second;
    _stateThrottler.run(
        [this, ready] { _model.setSaptureButtonState(ready ? State::kReady : State::kNotReady); });
    _livenessThrottler.run([this, text] { _model.setLivenessMessage(text); });
}

void CaptureLiveness::startVideoRecording() {
    if (_model.captureButtonState() != State::kReady) {
        return;
    }
    platform::CameraController* controller = _camera->controller();
    if (!controller || !controller->value().isInitialized) {
        ToastHelper::showError(this, kNoCamera);
        return;
    }
    if (controller->value().isRecordingVideo) {
        return;
    }
    // Set at once: a second tap while the camera starts recording does nothing.
    _model.setSaptureButtonState(State::kRecording);
    QPointer<CaptureLiveness> self(this);
    QPointer<platform::CameraController> recorder(controller);
    controller->startVideoRecording([self, recorder](platform::CameraStatus status) {
        if (!self || !isMounted(self)) {
            return;
        }
        if (status || !recorder || recorder != self->_camera->controller()) {
            ToastHelper::showError(self, kNotRecorded);
            self->_model.setSaptureButtonState(State::kReady);
            return;
        }
        EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_VIDEO_START"));
        EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_liveness_start"));
        // No picture of an earlier attempt may go with this video.
        self->_model.clearCaptureLivenessImage();
        self->_model.setIsCapturedLivenessImage();
        self->_steps.begin();
        self->_counter->reset();
        self->_counter->start();
        self->rebuild();
    });
}

void CaptureLiveness::onFaceDetectionCallback(const QImage& picture, bool valid, double percent) {
    ++_handledVerdicts;
    if (_model.captureButtonState() != State::kRecording || !_counter->isRunning()) {
        return;
    }
    const LivenessHeadTurnSteps::Verdict verdict = _steps.onDetection(valid, percent);
    if (verdict.facing) {
        _model.setCaptureLivenessImage(picture);
    }
    const QString text = stepPrompt(verdict.promptStep);
    _detectionThrottler.run([this, text] { _model.setLivenessMessage(text); });
}

void CaptureLiveness::stopAndUpload() {
    platform::CameraController* controller = _camera->controller();
    if (!controller) {
        recover(kNotRecorded);
        return;
    }
    QPointer<CaptureLiveness> self(this);
    controller->stopVideoRecording([self](platform::CameraFileResult file) {
        if (!self || !isMounted(self)) {
            return;
        }
        if (file.error || file.path.isEmpty()) {
            self->recover(kNotRecorded);
            return;
        }
        self->_model.setLivenessMessage(prompt("processing_video"));
        self->_model.setSaptureButtonState(State::kProcessing);
        if (self->_model.captureLivenessImage().isNull()) {
            // Nothing to hand over with the video: no frontal face was seen while recording.
            self->recover(prompt("capture_liveness_face_center"));
            return;
        }
        const std::optional<QString> path = videoPath();
        if (!path) {
            consoleLog(QStringLiteral("Unknown liveness type: nothing was uploaded"));
            self->onVideoAnswer(
                file.path,
                QByteArrayLiteral(R"({"statusCode":-3,"statusMessage":"Unknown liveness type"})"));
            return;
        }
        delete self->_attempt;
        self->_attempt = new QObject(self);
        const QString video = file.path;
        ApiTarskHelper().uploadVideo(self->_attempt, *path, video,
                                     [self, video](ApiResult<HttpAnswer> result) {
                                         if (!self) {
                                             return;
                                         }
                                         if (!result.ok()) {
                                             self->recover(capture_texts::videoNotRead());
                                             return;
                                         }
                                         self->onVideoAnswer(video, result.value().body);
                                     });
    });
}

void CaptureLiveness::onVideoAnswer(const QString& videoPath, const QByteArray& answer) {
    const QString plain = writePrivateFile(QStringLiteral("/liveness.jpg"),
                                           encodeJpeg(_model.captureLivenessImage()));
    if (plain.isEmpty()) {
        recover(capture_texts::pictureNotSaved());
        return;
    }
    QString image = plain;
    if (PlatformServices::current().isAndroid()) {
        QImageReader reader(plain);
        const QImage turned = reader.read().transformed(QTransform().rotate(180));
        image = writePrivateFile(QStringLiteral("/liveness_baked.jpg"), encodeJpeg(turned));
        if (image.isEmpty()) {
            recover(capture_texts::pictureNotSaved());
            return;
        }
    }
    sendResult(videoPath, image, answer);
}

void CaptureLiveness::sendResult(const QString& videoPath, const QString& imagePath,
                                 const QByteArray& answer) {
    QString message;
    try {
        message = livenessCaptureResult(videoPath, imagePath, answer);
    } catch (const DecodeError& error) {
        consoleLog(QString::fromStdString(error.what()));
        recover(capture_texts::answerNotRead());
        return;
    }
    consoleLog(QStringLiteral("===> Response JSON String"));
    consoleLog(maskedBody(message));
    dropKeyboardFocus();
    QPointer<CaptureLiveness> self(this);
    sendCaptureResult(message, this, [self](const platform::HostAnswer& answer) {
        if (self && isMounted(self)) {
            self->onHostAnswer(answer);
        }
    });
}

void CaptureLiveness::onHostAnswer(const platform::HostAnswer& answer) {
    if (_model.captureButtonState() != State::kProcessing) {
        return;
    }
    if (!answer.isSuccess()) {
        recover(capture_texts::pick(QStringLiteral("Không gửi được kết quả cho ứng dụng"),
                                    QStringLiteral("The result could not be handed to the app")));
        return;
    }
    if (answer.isText(u"true")) {
        _camera->release();
        NavigatorHelper::pushReplacementNamed(this, routes::kWaitingScreen);
    } else if (answer.isText(u"false")) {
        AppFunc::setTimeout([this] { resetState(); }, 300, this);
    }
}

void CaptureLiveness::recover(const QString& toast) {
    ToastHelper::showError(this, toast);
    startAttemptOver();
}

void CaptureLiveness::startAttemptOver() {
    _counter->stop();
    _counter->reset();
    _steps.reset();
    _model.setLivenessMessage(prompt("capture_liveness_put_face_into_frame"));
    _model.setSaptureButtonState(State::kNotReady);
}

void CaptureLiveness::switchCamera() {
    const bool recording = _model.captureButtonState() == State::kRecording;
    // With one camera (or one still opening) nothing changes, and a recording goes on.
    if (!_camera->switchCamera() || !recording) {
        return;
    }
    // The video of the released camera is dropped: the attempt starts over.
    startAttemptOver();
}

void CaptureLiveness::onBackPressed() {
    if (_leaving) {
        return;
    }
    _leaving = true;
    _counter->stop();
    _camera->release();
    dropKeyboardFocus();
    _model.clearData();
    leaveCaptureMode(this);
}

}  // namespace onboarding
