#include "step_three/card_camera_page.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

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

namespace {

constexpr int kAboveBanner = 16;
constexpr int kControlSize = 80;

// How far each space of the lower part may shrink on a short screen.
constexpr int kShortestAboveBanner = 8;
constexpr int kShortestBannerGap = 8;
constexpr int kSmallestControl = 56;
// Kept under the control where the look has room below it, so it does not touch the edge.
constexpr int kShortestBelow = 4;

struct LowerSizes {
    int aboveBanner;
    int bannerGap;
    int control;
    int below;
};

// The lower part's spaces for `available` height with a banner of `banner`: the look's own
// sizes when they fit; else the gap under the banner gives up height first, then the space
// under the control, then the space above the banner, then the control itself.
LowerSizes fitLower(int available, int banner, int bannerGap, int below) {
    LowerSizes sizes{kAboveBanner, bannerGap, kControlSize, below};
    int shortage = kAboveBanner + banner + bannerGap + kControlSize + below - available;
    const auto give = [&shortage](int& size, int smallest) {
        const int given = std::clamp(shortage, 0, std::max(0, size - smallest));
        size -= given;
        shortage -= given;
    };
    give(sizes.bannerGap, kShortestBannerGap);
    give(sizes.below, std::min(below, kShortestBelow));
    give(sizes.aboveBanner, kShortestAboveBanner);
    give(sizes.control, kSmallestControl);
    return sizes;
}

}  // namespace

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

    _look = look;
    QWidget* lower = look.makePanel(this);
    auto* lowerColumn = new QVBoxLayout(lower);
    _lowerColumn = lowerColumn;
    lowerColumn->setContentsMargins(0, kAboveBanner, 0, 0);
    lowerColumn->setSpacing(0);
    auto* bannerRow = new QHBoxLayout;
    bannerRow->setContentsMargins(16, 0, 16, 0);
    _banner = new CaptureErrorBanner(lower);
    bannerRow->addWidget(_banner);
    lowerColumn->addLayout(bannerRow);
    _bannerGap =
        new QSpacerItem(0, look.bannerToControls, QSizePolicy::Minimum, QSizePolicy::Fixed);
    lowerColumn->addItem(_bannerGap);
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
        _belowGap =
            new QSpacerItem(0, look.belowControls, QSizePolicy::Minimum, QSizePolicy::Fixed);
        lowerColumn->addItem(_belowGap);
    }
    lowerColumn->addStretch(1);
    column->addWidget(lower, 1);
}

void CardCameraPage::fitLowerPart() {
    if (!_lowerColumn) {
        return;
    }
    const int bannerWidth = std::max(0, width() - 2 * CardCaptureFrame::kSideMargin);
    // The hidden banner keeps its place at its fixed height, which its size hint (the margins
    // around no text) falls short of.
    const int banner = std::max(_banner->minimumHeight(), _banner->hasHeightForWidth()
                                                              ? _banner->heightForWidth(bannerWidth)
                                                              : _banner->sizeHint().height());
    const LowerSizes sizes = fitLower(height() - kHeaderHeight - CardCaptureFrame::kHeight, banner,
                                      _look.bannerToControls, _look.belowControls);
    QMargins margins = _lowerColumn->contentsMargins();
    margins.setTop(sizes.aboveBanner);
    _lowerColumn->setContentsMargins(margins);
    _bannerGap->changeSize(0, sizes.bannerGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    if (_belowGap) {
        _belowGap->changeSize(0, sizes.below, QSizePolicy::Minimum, QSizePolicy::Fixed);
    }
    _capture->setFixedSize(sizes.control, sizes.control);
    _lowerColumn->invalidate();
}

void CardCameraPage::refresh() {
    const SideState side = sideState();
    _frame->setCapturedPicture(side.captured ? side.picture : QImage());
    _banner->setBanner(side.bannerShown, side.bannerText);
    _capture->setLoading(side.loading);
    // A banner of another length needs another height.
    fitLowerPart();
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
    fitLowerPart();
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
