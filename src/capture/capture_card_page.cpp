#include "capture/capture_card_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "app/route.h"
#include "app/state_models.h"
#include "capture/capture_back_id_notifier.h"
#include "capture/capture_card_banner.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_host.h"
#include "capture/capture_texts.h"
#include "components/camera_page.h"
#include "components/ekyc_style.h"
#include "helpers/console_log.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/i18n_helper.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "helpers/verification_engine_factory.h"
#include "step_three/capture_control.h"
#include "step_three/capture_error_banner.h"
#include "step_three/card_capture_frame.h"
#include "step_three/card_shot.h"
#include "verification_engine/src/card_validation.h"

namespace onboarding {

using verification_engine::CardValidationClass;

// The engine's callback of one page; a verdict that arrives after the page has gone is dropped.
class CaptureCardPage::Callback final : public verification_engine::CardValidationCallBack {
public:
    explicit Callback(CaptureCardPage* page) : currentContext(page) {}

    void takePicture(const QImage& image, std::optional<CardValidationClass> result,
                     bool isValid) override {
        if (currentContext && isMounted(currentContext)) {
            currentContext->onVerdict(image, result, isValid);
        }
    }

    QPointer<CaptureCardPage> currentContext;
};

namespace {

// The dark overlay over the preview, painted by each panel for its own area.
class DarkPanel : public QWidget {
public:
    explicit DarkPanel(QWidget* parent) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), CaptureCardPage::kOverlay);
    }
};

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

QFont headerFont(qreal size) {
    return ekyc_style::font(PlatformServices::current().isIOS() ? QStringLiteral("sf_pro_medium")
                                                                : QStringLiteral("roboto_medium"),
                            size);
}

QLabel* whiteText(const QString& text, qreal size, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(headerFont(size));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

}  // namespace

CaptureCardPage::CaptureCardPage(bool front, std::vector<platform::CameraDescription> cameras,
                                 QWidget* parent)
    : QWidget(parent), _front(front), _cameras(std::move(cameras)) {
    CameraPage::Options options;
    options.purpose = CameraPage::Purpose::document;
    options.cameras = _cameras;
    options.selectedCameraIndex = 0;
    _camera = new CameraPage(this, options);
    build();
    ChangeNotifier* model =
        _front ? static_cast<ChangeNotifier*>(&StateModels::of<CaptureFrontIDNotifier>())
               : static_cast<ChangeNotifier*>(&StateModels::of<CaptureBackIDNotifier>());
    connect(model, &ChangeNotifier::changed, this, &CaptureCardPage::refresh);
    connect(&StateModels::of<CaptureFrontIDNotifier>(),
            &CaptureFrontIDNotifier::releaseCamerasRequested, this,
            &CaptureCardPage::disposeCamera);
    connect(_camera, &CameraPage::changed, this, &CaptureCardPage::refresh);
    connect(_camera, &CameraPage::failed, this, [this](const platform::CameraError& error) {
        if (!_front) {
            consoleLog(QStringLiteral("==> Camera Error ") + error.text());
        }
        if (_camera->cameras().empty()) {
            ToastHelper::showError(this, capture_texts::noCamera());
        }
    });
    _camera->setFrameHandler(
        [this](const platform::CameraImage& frame) { _zeltorCameraImage = frame; });
    _camera->setCameraHandler([this](const platform::CameraDescription& camera) {
        if (_cardValidation) {
            _cardValidation->changeCamera(camera);
        }
    });
    // Behind the window, black until the camera is ready.
    _camera->preview()->addOverlay(
        [camera = QPointer<CameraPage>(_camera)](QPainter& painter, const QRect& area) {
            if (camera && !camera->isCameraInitialized()) {
                painter.fillRect(area, Qt::black);
            }
        },
        this);
    refresh();
}

CaptureCardPage::~CaptureCardPage() {
    _cardValidation.reset();
}

void CaptureCardPage::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new DarkPanel(this);
    header->setFixedHeight(kHeaderHeight);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 47, 0, 0);
    headerColumn->setSpacing(0);
    _title = whiteText(I18NHelper::getString(_front ? QStringLiteral("id_card_front")
                                                    : QStringLiteral("id_card_back")),
                       16, header);
    _title->setObjectName(QStringLiteral("capture_card_title"));
    // Clear of the back arrow; a long title takes a second line.
    _title->setContentsMargins(48, 0, 48, 0);
    headerColumn->addWidget(_title);
    headerColumn->addSpacing(24);
    _instruction = whiteText(I18NHelper::getString(_front ? QStringLiteral("id_card_front_desc")
                                                          : QStringLiteral("id_card_back_desc")),
                             14, header);
    _instruction->setObjectName(QStringLiteral("capture_card_instruction"));
    _instruction->setContentsMargins(16, 0, 16, 0);
    headerColumn->addWidget(_instruction);
    headerColumn->addStretch(1);
    _back = iconButton(QStringLiteral("./assets/images/ic_back_capture.png"),
                       QStringLiteral("capture_card_back"), header);
    _back->move(16, 45);
    connect(_back, &QPushButton::clicked, this, [this] { onBackPressed(); });
    column->addWidget(header);

    _frame = new CardCaptureFrame(this);
    _frame->setSideColour(kOverlay);
    _frame->attachTo(_camera->preview());
    column->addWidget(_frame);

    auto* lower = new DarkPanel(this);
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 16, 0, 0);
    lowerColumn->setSpacing(0);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(16, 0, 16, 0);
    _banner = new CaptureErrorBanner(lower);
    _banner->setBoxColours(QColor(0xFC, 0xDD, 0xDE), QColor(0xFC, 0xDD, 0xDE));
    bannerRow->addWidget(_banner);
    lowerColumn->addLayout(bannerRow);
    lowerColumn->addSpacing(48);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    controls->addStretch(1);
    _capture = new CaptureControl(lower);
    _capture->setPicture(QStringLiteral("./assets/images/ic_capture_green.png"));
    connect(_capture, &CaptureControl::capture, this, &CaptureCardPage::takePicture);
    controls->addWidget(_capture);
    auto* right = new QHBoxLayout;
    right->addStretch(1);
    _switch = iconButton(QStringLiteral("./assets/images/ic_switch_camera_white.png"),
                         QStringLiteral("capture_card_switch_camera"), lower);
    connect(_switch, &QPushButton::clicked, this, [this] {
        _camera->switchCamera();
        if (!_front) {
            consoleLog(QStringLiteral("Chosen Camera Index: ") +
                       QString::number(_camera->selectedCameraIndex()));
        }
    });
    right->addWidget(_switch);
    right->addStretch(1);
    controls->addLayout(right, 1);
    lowerColumn->addLayout(controls);
    lowerColumn->addStretch(1);
    column->addWidget(lower, 1);
}

void CaptureCardPage::refresh() {
    bool captured = false;
    QImage picture;
    bool bannerShown = false;
    QString bannerText;
    bool loading = false;
    if (_front) {
        const auto& model = StateModels::of<CaptureFrontIDNotifier>();
        captured = model.isCapturedFrontImage();
        picture = model.capturedFrontImage();
        bannerShown = model.isCaptureFrontCameraError();
        bannerText = model.captureFrontCameraErrorMessage();
        loading = model.isLoading();
    } else {
        const auto& model = StateModels::of<CaptureBackIDNotifier>();
        captured = model.isCapturedBackImage();
        picture = model.capturedBackImage();
        bannerShown = model.isCaptureBackCameraError();
        bannerText = model.captureBackCameraErrorMessage();
        loading = model.isLoading();
    }
    _frame->setCapturedPicture(captured ? picture : QImage());
    _banner->setBanner(bannerShown, bannerText);
    _capture->setLoading(loading);
    _camera->preview()->update();
}

void CaptureCardPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_isSdkInitialized && !size().isEmpty()) {
        initZeltorSDK();
        _isSdkInitialized = true;
        // The system back action leads to the waiting screen, once.
        if (Navigator* navigator = Navigator::rootOf(this)) {
            if (Route* route = navigator->routeOf(this)) {
                route->setBackHandler([self = QPointer<CaptureCardPage>(this)] {
                    if (self) {
                        consoleLog(QStringLiteral("ON WILL POP"));
                        self->disposeCamera();
                        self->leaveToWaitingScreen();
                    }
                    return true;
                });
            }
        }
        _camera->open();
    }
}

void CaptureCardPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_sdkConfig) {
        _sdkConfig->screenSize = {double(width()), double(height())};
        _sdkConfig->maskView.width = width() - 2 * kMaskX;
    }
}

void CaptureCardPage::paintEvent(QPaintEvent*) {}

void CaptureCardPage::initZeltorSDK() {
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

void CaptureCardPage::takePicture() {
    const bool loading = _front ? StateModels::of<CaptureFrontIDNotifier>().isLoading()
                                : StateModels::of<CaptureBackIDNotifier>().isLoading();
    // One upload at a time: a new capture would overwrite the file being sent.
    if (loading || !readyToCapture()) {
        return;
    }
    platform::CameraController* controller = _camera->controller();
    if (!controller || !_cardValidation || !_camera->isCameraInitialized() || !_zeltorCameraImage) {
        return;
    }
    if (_takingPicture || controller->value().isTakingPicture) {
        return;
    }
    if (_front) {
        StateModels::of<CaptureFrontIDNotifier>().setZeltorCameraImage(*_zeltorCameraImage);
    } else {
        StateModels::of<CaptureBackIDNotifier>().setZeltorCameraImage(*_zeltorCameraImage);
    }
    judgeCardShot(this, *controller, _cardValidation, *_zeltorCameraImage, _takingPicture);
}

void CaptureCardPage::onVerdict(const QImage& picture, std::optional<CardValidationClass> result,
                                bool accepted) {
    if (picture.isNull()) {
        ToastHelper::showError(this, QStringLiteral("Take picture failed"));
        return;
    }
    QPointer<CaptureCardPage> self(this);
    auto disposeCamera = [self] {
        if (self) {
            self->disposeCamera();
        }
    };
    if (accepted) {
        EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
        if (_front) {
            auto& model = StateModels::of<CaptureFrontIDNotifier>();
            model.setIsCaptureFrontCameraError(false);
            model.setCaptureFrontCameraErrorMessage(QString());
            model.uploadImageFront(_cameras, this, picture, disposeCamera);
        } else {
            auto& model = StateModels::of<CaptureBackIDNotifier>();
            model.setIsCaptureBackCameraError(false);
            model.setCaptureBackCameraErrorMessage(QString());
            model.uploadImageBack(this, picture, disposeCamera);
        }
        return;
    }
    const QString text = I18NHelper::getString(cardBannerKey(result));
    if (_front) {
        auto& model = StateModels::of<CaptureFrontIDNotifier>();
        model.setIsCaptureFrontCameraError(true);
        model.setCaptureFrontCameraErrorMessage(text);
    } else {
        auto& model = StateModels::of<CaptureBackIDNotifier>();
        model.setIsCaptureBackCameraError(true);
        model.setCaptureBackCameraErrorMessage(text);
    }
}

void CaptureCardPage::disposeCamera() {
    _zeltorCameraImage.reset();
    _camera->release();
    refresh();
}

void CaptureCardPage::leaveToWaitingScreen() {
    if (_leaving) {
        return;
    }
    _leaving = true;
    leaveCaptureMode(this);
}

}  // namespace onboarding
