#include "step_three/card_camera_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "components/camera_page.h"
#include "components/flat_icon_button.h"
#include "helpers/mounted.h"
#include "helpers/verification_engine_factory.h"
#include "step_three/capture_control.h"
#include "step_three/capture_error_banner.h"
#include "step_three/card_capture_frame.h"
#include "step_three/card_shot.h"
#include "verification_engine/src/card_validation.h"

namespace onboarding {

using verification_engine::CardValidationClass;

// The engine's callback of one page. It reaches the page only while the page is on the
// navigator: a verdict that arrives after the page has gone (a still photo judged late) is
// dropped.
class CardCameraPage::Callback final : public verification_engine::CardValidationCallBack {
public:
    explicit Callback(CardCameraPage* page) : currentContext(page) {}

    void takePicture(const QImage& image, std::optional<CardValidationClass> result,
                     bool isValid) override {
        if (currentContext && isMounted(currentContext)) {
            currentContext->onVerdict(image, result, isValid);
        }
    }

    QPointer<CardCameraPage> currentContext;
};

CardCameraPage::CardCameraPage(bool front, std::vector<platform::CameraDescription> cameras,
                               QWidget* parent)
    : QWidget(parent), _front(front) {
    CameraPage::Options options;
    options.purpose = CameraPage::Purpose::document;
    options.cameras = std::move(cameras);
    options.selectedCameraIndex = 0;
    _camera = new CameraPage(this, options);
    _camera->setFrameHandler([this](const platform::CameraImage& frame) {
        _zeltorCameraImage = frame;
        ++_framesSeen;
    });
    _camera->setCameraHandler([this](const platform::CameraDescription& camera) {
        if (_cardValidation) {
            _cardValidation->changeCamera(camera);
        }
    });
}

CardCameraPage::~CardCameraPage() {
    // The engine goes before the camera helper: no verdict reaches a half-destroyed page.
    _cardValidation.reset();
}

void CardCameraPage::layOut(QWidget* header, QWidget* title, QWidget* hint, const Look& look) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    header->setFixedHeight(kHeaderHeight);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(0, 47, 0, 0);
    headerColumn->setSpacing(0);
    headerColumn->addWidget(title);
    headerColumn->addSpacing(look.titleToHint);
    headerColumn->addWidget(hint);
    headerColumn->addStretch(1);
    _back = flatIconButton(look.backIcon, look.backName, 24, 24, header);
    _back->move(16, 45);
    column->addWidget(header);

    _frame = new CardCaptureFrame(this);
    _frame->attachTo(_camera->preview());
    column->addWidget(_frame);

    QWidget* lower = look.makePanel(this);
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 16, 0, 0);
    lowerColumn->setSpacing(0);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(16, 0, 16, 0);
    _banner = new CaptureErrorBanner(lower);
    bannerRow->addWidget(_banner);
    lowerColumn->addLayout(bannerRow);
    lowerColumn->addSpacing(look.bannerToControls);
    auto* controls = new QHBoxLayout;
    controls->setContentsMargins(0, 0, 0, 0);
    controls->setSpacing(0);
    controls->addStretch(1);
    _capture = new CaptureControl(lower);
    connect(_capture, &CaptureControl::capture, this, &CardCameraPage::takePicture);
    controls->addWidget(_capture);
    // The switch sits in the middle of the space right of the capture control.
    auto* right = new QHBoxLayout;
    right->addStretch(1);
    _switch = flatIconButton(look.switchIcon, look.switchName, 24, 24, lower);
    right->addWidget(_switch);
    right->addStretch(1);
    controls->addLayout(right, 1);
    lowerColumn->addLayout(controls);
    if (look.belowControls > 0) {
        lowerColumn->addSpacing(look.belowControls);
    }
    lowerColumn->addStretch(1);
    column->addWidget(lower, 1);
}

void CardCameraPage::refresh() {
    const SideState side = sideState();
    _frame->setCapturedPicture(side.captured ? side.picture : QImage());
    _banner->setBanner(side.bannerShown, side.bannerText);
    _capture->setLoading(side.loading);
    _camera->preview()->update();
}

void CardCameraPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_isSdkInitialized && !size().isEmpty()) {
        initZeltorSDK();
        _isSdkInitialized = true;
        onFirstShown();
    }
}

void CardCameraPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_sdkConfig) {
        // The window follows the screen's width; the engine judges what the page draws.
        _sdkConfig->screenSize = {double(width()), double(height())};
        _sdkConfig->maskView.width = width() - 2 * kMaskX;
    }
}

void CardCameraPage::initZeltorSDK() {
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

void CardCameraPage::resetCardValidation() {
    _cardValidation.reset();
}

bool CardCameraPage::isTakingPicture(const platform::CameraController& controller) const {
    return _takingPicture || controller.value().isTakingPicture;
}

void CardCameraPage::judgeNewestFrame(platform::CameraController& controller) {
    judgeCardShot(this, controller, _cardValidation, *_zeltorCameraImage, _takingPicture);
}

void CardCameraPage::disposeCamera() {
    _zeltorCameraImage.reset();
    _camera->release();
    refresh();
}

}  // namespace onboarding
