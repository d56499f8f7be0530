/*
 * Builds the capture mode's two card screens on top of CardCameraPage and carries a capture from
 * the button to its verdict. The constructor lays out the dark panels and controls, then picks the
 * side's shared state model. Model notices, camera changes and one direct call all lead to
 * refresh. takePicture checks readiness and calls judgeNewestFrame, and onVerdict then gets the
 * picture and whether it was accepted. An accepted picture starts the side's upload after the host
 * event, and a refused one writes the banner text into the model. The back-action flag set by
 * beginBackAction is what mayMoveOn reads, so an upload answer checked through it leaves a page
 * alone while its back action runs.
 */
#include "capture/capture_card_page.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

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
#include "step_three/capture_control.h"
#include "step_three/capture_error_banner.h"
#include "step_three/card_capture_frame.h"

namespace onboarding {

using verification_engine::CardValidationClass;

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

QFont headerFont(qreal size) {
    return ekyc_style::font(PlatformServices::current().isIOS() ? QStringLiteral("sf_pro_medium")
                                                                : QStringLiteral("roboto_medium"),
                            size);
}

// Builds a centred, word-wrapped label whose text is white, set through the palette's WindowText
// role, which is the colour QLabel draws its text in.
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
    : CardCameraPage(front, cameras, parent), _cameras(std::move(cameras)) {
    build();
    // The model is chosen once, by side. Both models are shared through StateModels, so a new page
    // of a side sees what an earlier page of that side left there.
    ChangeNotifier* model =
        isFront() ? static_cast<ChangeNotifier*>(&StateModels::of<CaptureFrontIDNotifier>())
                  : static_cast<ChangeNotifier*>(&StateModels::of<CaptureBackIDNotifier>());
    _subscription.follow(*model, this, &CaptureCardPage::refresh);
    connect(camera(), &CameraPage::changed, this, &CaptureCardPage::refresh);
    // Only the back screen logs the error text. Either side shows the no-camera toast, and only
    // when the camera list is empty.
    connect(camera(), &CameraPage::failed, this, [this](const platform::CameraError& error) {
        if (!isFront()) {
            consoleLog(QStringLiteral("==> Camera Error ") + error.text());
        }
        if (camera()->cameras().empty()) {
            ToastHelper::showError(this, capture_texts::noCamera());
        }
    });
    // Behind the window, black until the camera is ready.
    camera()->preview()->addOverlay(
        [cameraPage = QPointer<CameraPage>(camera())](QPainter& painter, const QRect& area) {
            // The captured QPointer turns null if the camera page is deleted first, and then the
            // overlay draws nothing.
            if (cameraPage && !cameraPage->isCameraInitialized()) {
                painter.fillRect(area, Qt::black);
            }
        },
        this);
    // Shows the model's current state at once, since it may already hold a picture, an error or a
    // running upload before any notice arrives.
    refresh();
}

// Resets the card validation whenever the page is destroyed, whatever way it was left.
CaptureCardPage::~CaptureCardPage() {
    resetCardValidation();
}

void CaptureCardPage::build() {
    auto* header = new DarkPanel(this);
    _title = whiteText(I18NHelper::getString(isFront() ? QStringLiteral("id_card_front")
                                                       : QStringLiteral("id_card_back")),
                       16, header);
    _title->setObjectName(QStringLiteral("capture_card_title"));
    // Clear of the back arrow; a long title takes a second line.
    _title->setContentsMargins(48, 0, 48, 0);
    _instruction = whiteText(I18NHelper::getString(isFront() ? QStringLiteral("id_card_front_desc")
                                                             : QStringLiteral("id_card_back_desc")),
                             14, header);
    _instruction->setObjectName(QStringLiteral("capture_card_instruction"));
    _instruction->setContentsMargins(16, 0, 16, 0);
    // layOut places the header with the dark panels it makes through makePanel, the back and
    // switch buttons, and the two given gaps.
    layOut(header, _title, _instruction,
           {.makePanel = [](QWidget* parent) -> QWidget* { return new DarkPanel(parent); },
            .backIcon = QStringLiteral("./assets/images/ic_back_capture.png"),
            .backName = QStringLiteral("capture_card_back"),
            .switchIcon = QStringLiteral("./assets/images/ic_switch_camera_white.png"),
            .switchName = QStringLiteral("capture_card_switch_camera"),
            .titleToHint = 24,
            .bannerToControls = 48});
    // The frame's sides take the same colour as the panels, so they match the rest of the overlay.
    frame()->setSideColour(kOverlay);
    banner()->setBoxColours(QColor(0xFC, 0xDD, 0xDE), QColor(0xFC, 0xDD, 0xDE));
    captureControl()->setPicture(QStringLiteral("./assets/images/ic_capture_green.png"));
    connect(backButton(), &QPushButton::clicked, this, [this] { onBackPressed(); });
    connect(switchCameraButton(), &QPushButton::clicked, this, [this] {
        // When switchCamera reports no switch, nothing is logged. Only the back screen logs the
        // chosen index.
        if (!camera()->switchCamera()) {
            return;
        }
        if (!isFront()) {
            consoleLog(QStringLiteral("Chosen Camera Index: ") +
                       QString::number(camera()->selectedCameraIndex()));
        }
    });
}

// Reads the loading flag of the side's shared model. An upload started from an earlier page of
// that side therefore still blocks captures here.
bool CaptureCardPage::isLoading() const {
    return isFront() ? StateModels::of<CaptureFrontIDNotifier>().isLoading()
                     : StateModels::of<CaptureBackIDNotifier>().isLoading();
}

// Fills SideState from the side's model, in the order captured flag, picture, error flag, error
// text, loading.
CardCameraPage::SideState CaptureCardPage::sideState() const {
    if (isFront()) {
        const auto& model = StateModels::of<CaptureFrontIDNotifier>();
        return {model.isCapturedFrontImage(), model.capturedFrontImage(),
                model.isCaptureFrontCameraError(), model.captureFrontCameraErrorMessage(),
                model.isLoading()};
    }
    const auto& model = StateModels::of<CaptureBackIDNotifier>();
    return {model.isCapturedBackImage(), model.capturedBackImage(),
            model.isCaptureBackCameraError(), model.captureBackCameraErrorMessage(),
            model.isLoading()};
}

void CaptureCardPage::onFirstShown() {
    // On the front screen the system back action is the back arrow's; the back screen leaves it
    // to the navigator, which pops the route (and the camera goes with the page).
    if (isFront()) {
        takeOverBackAction(this, [this] { onBackPressed(); });
    }
    camera()->open();
}

// qobject_cast gives null for a null page or for any widget that is not a card page, and then the
// answer is false.
bool CaptureCardPage::mayMoveOn(const QWidget* page) {
    const auto* card = qobject_cast<const CaptureCardPage*>(page);
    return card && isMounted(card) && !card->_backActionRunning;
}

// Paints nothing itself, leaving the preview visible between the dark panels.
void CaptureCardPage::paintEvent(QPaintEvent*) {}

void CaptureCardPage::takePicture() {
    // One upload at a time: a new capture would overwrite the file being sent.
    if (isLoading() || !readyToCapture()) {
        return;
    }
    // Every check comes before the model is touched. Without a controller, a validation, an
    // initialized camera or a frame, the press is dropped without a message.
    platform::CameraController* controller = camera()->controller();
    if (!controller || !cardValidation() || !camera()->isCameraInitialized() || !newestFrame()) {
        return;
    }
    // A picture already being taken on this controller also drops the press.
    if (isTakingPicture(*controller)) {
        return;
    }
    // The front model only notifies its listeners with this frame.
    if (isFront()) {
        StateModels::of<CaptureFrontIDNotifier>().setZeltorCameraImage(*newestFrame());
    } else {
        StateModels::of<CaptureBackIDNotifier>().setZeltorCameraImage(*newestFrame());
    }
    judgeNewestFrame(*controller);
}

void CaptureCardPage::onVerdict(const QImage& picture, std::optional<CardValidationClass> result,
                                bool accepted) {
    // A null picture ends with a toast and no model change, so the banner keeps whatever it
    // showed.
    if (picture.isNull()) {
        ToastHelper::showError(this, QStringLiteral("Take picture failed"));
        return;
    }
    // The upload outlives the page, so the camera release it runs on acceptance goes through a
    // QPointer and does nothing once the page is gone.
    QPointer<CaptureCardPage> self(this);
    auto disposeCamera = [self] {
        if (self) {
            self->disposeCamera();
        }
    };
    if (accepted) {
        // The host may end the view, or the module, inside the event.
        if (!standsAfterHostCall(this, [] {
                EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
            })) {
            return;
        }
        // The banner is cleared before the upload starts, so the text from an earlier refused
        // capture does not stay during the new upload.
        if (isFront()) {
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
    // For a refused card, the key from cardBannerKey ("not_found" when there is no class) is
    // looked up in the host's language. It is stored with the error flag set, and the banner reads
    // both back through sideState.
    const QString text = I18NHelper::getString(cardBannerKey(result));
    if (isFront()) {
        auto& model = StateModels::of<CaptureFrontIDNotifier>();
        model.setIsCaptureFrontCameraError(true);
        model.setCaptureFrontCameraErrorMessage(text);
    } else {
        auto& model = StateModels::of<CaptureBackIDNotifier>();
        model.setIsCaptureBackCameraError(true);
        model.setCaptureBackCameraErrorMessage(text);
    }
}

bool CaptureCardPage::beginBackAction() {
    // A second press, or a system back action, does nothing until a failed close clears the flag.
    if (_backActionRunning) {
        return false;
    }
    _backActionRunning = true;
    return true;
}

void CaptureCardPage::leaveToWaitingScreen() {
    // The host may answer after the page is deleted, so the flag is cleared through a QPointer. On
    // success the flag stays set, because the page is replaced.
    QPointer<CaptureCardPage> self(this);
    leaveCaptureMode(this, [self] {
        // The host could not be asked to close: the back action ends here, with the page
        // showing and its camera released.
        if (self) {
            self->_backActionRunning = false;
        }
    });
}

}  // namespace onboarding
