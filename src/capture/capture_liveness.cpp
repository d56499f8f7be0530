#include "capture/capture_liveness.h"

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
#include "capture/capture_liveness_rules.h"
#include "capture/capture_result_message.h"
#include "capture/capture_texts.h"
#include "components/camera_page.h"
#include "components/ekyc_style.h"
#include "components/face_validation_feed.h"
#include "components/flat_icon_button.h"
#include "helpers/app_config.h"
#include "helpers/console_log.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/picture_file.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "step_three/capture_control.h"

namespace onboarding {
namespace {

using State = CaptureLivenessNotifier::State;

// The host's liveness types that name a Tarsk path.
const QString kOpenCard = QStringLiteral("OPEN_CARD");
const QString kUpdateFaceId = QStringLiteral("UPDATE_REGISTER_FACE_ID");

// The upload path for the host's liveness type; none for a type the service does not know.
std::optional<QString> tarskVideoPath() {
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
    _sessionCamera = std::make_unique<LivenessCamera>(*_camera);
    _session = new LivenessSession(_model, captureLivenessRules(), *_sessionCamera, *this, this);
    build();
    feedFaceValidation(*_camera, _faceValidation);
    connect(_camera, &CameraPage::changed, this, [this] { rebuild(); });
    connect(_camera, &CameraPage::failed, this, [this](const platform::CameraError&) {
        if (_camera->cameras().empty()) {
            ToastHelper::showError(this, capture_texts::noCamera());
        }
    });
    _subscription.follow(_model, this, [this] { rebuild(); });
    connect(_session, &LivenessSession::changed, this, [this] { rebuild(); });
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
    _session->resetStateLater();
    rebuild();
}

CaptureLiveness::~CaptureLiveness() {
    _session->stop();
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
    _countdown->setText(_session->countdownText());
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
        fitFaceSdkConfig(*_sdkConfig, size());
    }
}

void CaptureLiveness::initZeltorSDK() {
    _sdkConfig = faceSdkConfig(size(), _camera->selectedCamera());
    _faceValidation = makeSessionFaceValidation(_sdkConfig, *_session);
}

void CaptureLiveness::startVideoRecording() {
    _session->startRecording();
}

void CaptureLiveness::openCamera() {
    if (!_camera->controller()) {
        _camera->open();
    }
}

void CaptureLiveness::recordingBegan() {
    // No picture of an earlier attempt may go with this video.
    _model.clearCaptureLivenessImage();
    _model.setIsCapturedLivenessImage();
}

void CaptureLiveness::facingFrame(const QImage& picture) {
    _model.setCaptureLivenessImage(picture);
}

void CaptureLiveness::showError(const QString& text) {
    ToastHelper::showError(this, text);
}

void CaptureLiveness::showFailure(const QString& message) {
    ToastHelper::showError(this, message);
}

void CaptureLiveness::sendVideo(const QString& path) {
    // Here the camera has just handed over the file, inside its own answer. What follows may
    // hand the result to the host before it returns (an unknown liveness type, an address the
    // client refuses), and a host may end the module inside that call, camera and all: it runs
    // on the next turn of the loop instead, outside the camera's answer, as an upload's answer
    // would.
    QPointer<CaptureLiveness> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, path] {
            // The customer may have left meanwhile (on iOS the page waits for the host's answer
            // to "close"): a stopped attempt sends nothing.
            if (self && isMounted(self.data()) &&
                self->_session->stage() == LivenessStage::uploading) {
                self->uploadVideo(path);
            }
        },
        Qt::QueuedConnection);
}

void CaptureLiveness::uploadVideo(const QString& video) {
    if (_model.captureLivenessImage().isNull()) {
        // Nothing to hand over with the video: no frontal face was seen while recording.
        _session->fail(captureLivenessText("capture_liveness_face_center"));
        return;
    }
    const std::optional<QString> path = tarskVideoPath();
    if (!path) {
        consoleLog(QStringLiteral("Unknown liveness type: nothing was uploaded"));
        onVideoAnswer(video, QByteArrayLiteral(
                                 R"({"statusCode":-3,"statusMessage":"Unknown liveness type"})"));
        return;
    }
    delete _attempt;
    _attempt = new QObject(this);
    QPointer<CaptureLiveness> self(this);
    ApiTarskHelper().uploadVideo(_attempt, *path, video,
                                 [self, video](ApiResult<HttpAnswer> result) {
                                     if (!self) {
                                         return;
                                     }
                                     if (!result.ok()) {
                                         self->_session->fail(capture_texts::videoNotRead());
                                         return;
                                     }
                                     self->onVideoAnswer(video, result.value().body);
                                 });
}

void CaptureLiveness::onVideoAnswer(const QString& videoPath, const QByteArray& answer) {
    const QString plain = writePrivateFile(QStringLiteral("/liveness.jpg"),
                                           encodeJpeg(_model.captureLivenessImage()));
    if (plain.isEmpty()) {
        _session->fail(capture_texts::pictureNotSaved());
        return;
    }
    QString image = plain;
    if (PlatformServices::current().isAndroid()) {
        QImageReader reader(plain);
        const QImage turned = reader.read().transformed(QTransform().rotate(180));
        image = writePrivateFile(QStringLiteral("/liveness_baked.jpg"), encodeJpeg(turned));
        if (image.isEmpty()) {
            _session->fail(capture_texts::pictureNotSaved());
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
        _session->fail(capture_texts::answerNotRead());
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
    if (_session->stage() != LivenessStage::uploading) {
        return;
    }
    if (!answer.isSuccess()) {
        _session->fail(
            capture_texts::pick(QStringLiteral("Không gửi được kết quả cho ứng dụng"),
                                QStringLiteral("The result could not be handed to the app")));
        return;
    }
    if (answer.isText(u"true")) {
        _camera->release();
        NavigatorHelper::pushReplacementNamed(this, routes::kWaitingScreen);
    } else if (answer.isText(u"false")) {
        _session->resetStateLater();
    }
}

void CaptureLiveness::switchCamera() {
    // With one camera (or one still opening) nothing changes, and a recording goes on; the video
    // of a released camera is dropped: the attempt starts over.
    if (_camera->switchCamera()) {
        _session->cameraSwitched();
    }
}

void CaptureLiveness::onBackPressed() {
    if (_leaving) {
        return;
    }
    _leaving = true;
    _session->stop();
    // A running upload's answer must not hand a result to the host after the customer left
    // (on iOS the page stays until the host answers "close").
    delete _attempt;
    _attempt = nullptr;
    _camera->release();
    dropKeyboardFocus();
    _model.clearData();
    leaveCaptureMode(this);
}

}  // namespace onboarding
