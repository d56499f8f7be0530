#include "step_three/card_capture_page.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/state_models.h"
#include "components/camera_page.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"
#include "helpers/console_log.h"
#include "helpers/event_helper.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "helpers/verification_engine_factory.h"
#include "main.h"
#include "step_three/capture_control.h"
#include "step_three/capture_error_banner.h"
#include "step_three/card_capture_frame.h"
#include "step_three/card_precheck.h"
#include "step_three/card_shot.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "verification_engine/src/card_validation.h"

namespace onboarding {

using verification_engine::CardValidationClass;

// The engine's callback of one page. It reaches the page only while the page is on the
// navigator: a verdict that arrives after the page has gone (a still photo judged late) is
// dropped.
class CardCapturePage::Callback final : public verification_engine::CardValidationCallBack {
public:
    explicit Callback(CardCapturePage* page) : currentContext(page) {}

    void takePicture(const QImage& image, std::optional<CardValidationClass> result,
                     bool isValid) override {
        if (currentContext && isMounted(currentContext)) {
            currentContext->onVerdict(image, result, isValid);
        }
    }

    QPointer<CardCapturePage> currentContext;
};

namespace {

QWidget* whiteArea(QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, Qt::white);
    area->setPalette(palette);
    return area;
}

QPushButton* iconButton(const QString& asset, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(ekyc_style::assetPath(asset)));
    button->setIconSize(QSize(24, 24));
    button->setFixedSize(24, 24);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    return button;
}

}  // namespace

CardCapturePage::CardCapturePage(bool front, QWidget* parent)
    : QWidget(parent), _front(front), _model(StateModels::of<EKycStepThreeNotifier>()) {
    CameraPage::Options options;
    options.purpose = CameraPage::Purpose::document;
    options.cameras = cameras();
    options.selectedCameraIndex = 0;
    _camera = new CameraPage(this, options);
    build();
    connect(&_model, &ChangeNotifier::changed, this, &CardCapturePage::refresh);
    connect(_camera, &CameraPage::changed, this, &CardCapturePage::refresh);
    connect(_camera, &CameraPage::failed, this, [this](const platform::CameraError& error) {
        consoleLog(QStringLiteral("Camera Error ") + error.text());
        if (_camera->cameras().empty()) {
            ToastHelper::showError(this, QStringLiteral("Camera Error ") + error.text());
        }
    });
    _camera->setFrameHandler([this](const platform::CameraImage& frame) {
        _zeltorCameraImage = frame;
        ++_framesSeen;
    });
    _camera->setCameraHandler([this](const platform::CameraDescription& camera) {
        if (_cardValidation) {
            _cardValidation->changeCamera(camera);
        }
    });
    refresh();
    _camera->open();
}

CardCapturePage::~CardCapturePage() {
    // Nothing may call back into the page while its children go: the model's notifications and
    // the camera helper's own release would otherwise reach a half-destroyed page.
    disconnect(&_model, nullptr, this, nullptr);
    disconnect(_camera, nullptr, this, nullptr);
    _camera->setFrameHandler({});
    _camera->setCameraHandler({});
    // The engine goes before the camera helper: no verdict reaches a half-destroyed page.
    _cardValidation.reset();
}

void CardCapturePage::build() {
    setObjectName(_front ? QStringLiteral("ekyc_step_three_front_camera")
                         : QStringLiteral("ekyc_step_three_back_camera"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    QWidget* header = whiteArea(this);
    header->setFixedHeight(kHeaderHeight);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 47, 0, 0);
    headerColumn->setSpacing(0);
    auto* title = new EKycMediumText(_front ? QStringLiteral("3.1   Chụp mặt trước CMND/ CCCD")
                                            : QStringLiteral("3.2   Chụp mặt sau CMND/ CCCD"),
                                     16, QFont::Normal, false, Qt::AlignCenter, header);
    title->setObjectName(QStringLiteral("card_capture_title"));
    // Clear of the back control; on a narrow screen the title takes a second line.
    title->setContentsMargins(44, 0, 44, 0);
    title->setWordWrap(true);
    headerColumn->addWidget(title);
    headerColumn->addSpacing(47);
    auto* hint = new EKycMediumText(
        _front ? QStringLiteral("Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp")
               : QStringLiteral("Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp"),
        14, QFont::Normal, false, Qt::AlignCenter, header);
    hint->setObjectName(QStringLiteral("card_capture_hint"));
    hint->setWordWrap(true);
    hint->setContentsMargins(16, 0, 16, 0);
    headerColumn->addWidget(hint);
    headerColumn->addStretch(1);
    _back = iconButton(QStringLiteral("./assets/images/ic_back.png"),
                       QStringLiteral("card_capture_back"), header);
    _back->move(16, 45);
    connect(_back, &QPushButton::clicked, this, &CardCapturePage::onBackPressed);
    column->addWidget(header);

    if (!_front) {
        // Before its camera is ready the back page shows white behind the window, not black;
        // painted before the frame, which shows over it.
        _camera->preview()->addOverlay(
            [camera = QPointer<CameraPage>(_camera)](QPainter& painter, const QRect& area) {
                if (camera && !camera->isCameraInitialized()) {
                    painter.fillRect(area, Qt::white);
                }
            },
            this);
    }
    _frame = new CardCaptureFrame(this);
    _frame->attachTo(_camera->preview());
    column->addWidget(_frame);

    QWidget* lower = whiteArea(this);
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 16, 0, 0);
    lowerColumn->setSpacing(0);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(16, 0, 16, 0);
    _banner = new CaptureErrorBanner(lower);
    bannerRow->addWidget(_banner);
    lowerColumn->addLayout(bannerRow);
    lowerColumn->addSpacing(80);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    controls->addStretch(1);
    _capture = new CaptureControl(lower);
    connect(_capture, &CaptureControl::capture, this, &CardCapturePage::takePicture);
    controls->addWidget(_capture);
    auto* right = new QHBoxLayout;
    right->addStretch(1);
    _switch = iconButton(QStringLiteral("./assets/images/ic_switch_camera.png"),
                         QStringLiteral("card_capture_switch_camera"), lower);
    connect(_switch, &QPushButton::clicked, this, &CardCapturePage::switchCamera);
    right->addWidget(_switch);
    right->addStretch(1);
    controls->addLayout(right, 1);
    lowerColumn->addLayout(controls);
    lowerColumn->addSpacing(16);
    lowerColumn->addStretch(1);
    column->addWidget(lower, 1);
}

void CardCapturePage::refresh() {
    const bool captured = _front ? _model.isCapturedFrontImage() : _model.isCapturedBackImage();
    const QImage& picture = _front ? _model.capturedFrontImage() : _model.capturedBackImage();
    _frame->setCapturedPicture(captured ? picture : QImage());
    _banner->setBanner(
        _front ? _model.isCaptureFrontCameraError() : _model.isCaptureBackCameraError(),
        _front ? _model.captureFrontCameraErrorMessage() : _model.captureBackCameraErrorMessage());
    _capture->setLoading(_model.isLoading());
    _camera->preview()->update();
}

void CardCapturePage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_isSdkInitialized && !size().isEmpty()) {
        initZeltorSDK();
        _isSdkInitialized = true;
    }
}

void CardCapturePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_sdkConfig) {
        // The window follows the screen's width; the engine judges what the page draws.
        _sdkConfig->screenSize = {double(width()), double(height())};
        _sdkConfig->maskView.width = width() - 2 * kMaskX;
    }
}

void CardCapturePage::initZeltorSDK() {
    _sdkConfig = std::make_shared<verification_engine::SdkConfig>();
    _sdkConfig->screenSize = {double(width()), double(height())};
    _sdkConfig->maskView = {kMaskX, kMaskY, width() - 2 * kMaskX, kMaskHeight};
    _sdkConfig->validationStep = _front ? verification_engine::ValidationStep::CARDFRONT
                                        : verification_engine::ValidationStep::CARDBACK;
    if (const auto camera = _camera->selectedCamera()) {
        _sdkConfig->cameraDescription = *camera;
    }
    _cardValidation = makeCardValidation(_sdkConfig, std::make_shared<Callback>(this));
}

void CardCapturePage::takePicture() {
    platform::CameraController* controller = _camera->controller();
    if (!controller || !_cardValidation || _model.isLoading()) {
        return;
    }
    if (_takingPicture || controller->value().isTakingPicture) {
        return;
    }
    const QString failedText =
        _front ? QStringLiteral("Take picture failed") : QStringLiteral("Lỗi khi chụp ảnh");
    if (!_zeltorCameraImage) {
        // Nothing has been filmed yet: there is no picture to judge.
        ToastHelper::showError(this, failedText);
        return;
    }
    _model.setZeltorCameraImage(*_zeltorCameraImage);
    judgeCardShot(this, *controller, _cardValidation, *_zeltorCameraImage, _takingPicture);
}

void CardCapturePage::onVerdict(const QImage& picture, std::optional<CardValidationClass> result,
                                bool accepted) {
    if (picture.isNull()) {
        ToastHelper::showError(this, _front ? QStringLiteral("Take picture failed")
                                            : QStringLiteral("Lỗi khi chụp ảnh"));
        return;
    }
    if (accepted) {
        QPointer<CardCapturePage> self(this);
        auto disposeCamera = [self] {
            if (self) {
                self->disposeCamera();
            }
        };
        if (_front) {
            _model.setIsCaptureFrontCameraError(false);
            _model.setCaptureFrontCameraErrorMessage(QString());
            EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
            _model.uploadImageFront(this, picture, disposeCamera);
        } else {
            _model.setIsCaptureBackCameraError(false);
            _model.setCaptureBackCameraErrorMessage(QString());
            _model.uploadImageBack(this, picture, disposeCamera);
        }
        return;
    }
    const QString text = getMessageFromCardValidationResult(
        result, _front ? QStringLiteral("REGISTER_eKYC_OCR_CMND_FRONT_precheck_fail")
                       : QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail"));
    if (_front) {
        _model.setIsCaptureFrontCameraError(true);
        _model.setCaptureFrontCameraErrorMessage(text);
    } else {
        _model.setIsCaptureBackCameraError(true);
        _model.setCaptureBackCameraErrorMessage(text);
    }
}

void CardCapturePage::switchCamera() {
    _camera->switchCamera();
}

void CardCapturePage::disposeCamera() {
    _zeltorCameraImage.reset();
    _camera->release();
    refresh();
}

void CardCapturePage::onBackPressed() {
    disposeCamera();
    _model.setIsLoading(false);
    if (_front) {
        _model.setIsCapturedFrontImage();
        _model.setCaptureFrontCameraErrorMessage(QString());
        const QString intro = QStringLiteral("/step_three");
        if (NavigatorHelper::contains(intro)) {
            NavigatorHelper::popUntil(this, intro);
        } else {
            NavigatorHelper::pushReplacementNamed(this, intro);
        }
    } else {
        _model.setIsCapturedBackImage();
        _model.setCaptureBackCameraErrorMessage(QString());
        NavigatorHelper::pop(this);
    }
}

}  // namespace onboarding
