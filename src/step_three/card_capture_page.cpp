/*
 * Builds the step-three page for one card side through CardCameraPage::layOut, follows the
 * step-three state model, and redraws from it. A tap checks the controller, the engine and the
 * loading flag, stores the newest frame in the model and hands it to the engine. An accepted
 * verdict starts the side's upload, passing a callback that disposes the camera. A refused verdict
 * writes the precheck message into the model's banner fields for that side. The back action
 * releases the camera and abandons the side's running upload before navigating.
 */
#include "step_three/card_capture_page.h"

#include <QPainter>
#include <QPushButton>

#include "app/route_names.h"
#include "app/state_models.h"
#include "components/camera_page.h"
#include "components/ekyc_medium_text.h"
#include "helpers/console_log.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "main.h"
#include "step_three/capture_control.h"
#include "step_three/card_precheck.h"
#include "step_three/ekyc_step_three_notifier.h"

namespace onboarding {

using verification_engine::CardValidationClass;

namespace {

// Background for the header and the lower part; the white palette shows only because auto-fill is
// on.
QWidget* whiteArea(QWidget* parent) {
    auto* area = new QWidget(parent);
    area->setAutoFillBackground(true);
    QPalette palette = area->palette();
    palette.setColor(QPalette::Window, Qt::white);
    area->setPalette(palette);
    return area;
}

}  // namespace

CardCapturePage::CardCapturePage(bool front, QWidget* parent)
    : CardCameraPage(front, onboarding::cameras(), parent),
      _model(StateModels::of<EKycStepThreeNotifier>()) {
    // Built before following the model, since refresh reads the frame, banner and control that
    // build creates.
    build();
    _subscription.follow(_model, this, &CardCapturePage::refresh);
    connect(camera(), &CameraPage::changed, this, &CardCapturePage::refresh);
    connect(camera(), &CameraPage::failed, this, [this](const platform::CameraError& error) {
        // Every camera error is logged; a toast appears only when no camera was found at all.
        consoleLog(QStringLiteral("Camera Error ") + error.text());
        if (camera()->cameras().empty()) {
            ToastHelper::showError(this, QStringLiteral("Camera Error ") + error.text());
        }
    });
    // One refresh up front, so the first paint already reflects the model's current side.
    refresh();
    camera()->open();
}

CardCapturePage::~CardCapturePage() {
    // Nothing may call back into the page while its children go: the model's notifications and
    // the camera helper's own release would otherwise reach a half-destroyed page.
    _subscription.stop();
    disconnect(camera(), nullptr, this, nullptr);
    // Empty handlers, so a frame or camera change arriving during teardown does not write into
    // this page.
    camera()->setFrameHandler({});
    camera()->setCameraHandler({});
    resetCardValidation();
}

void CardCapturePage::build() {
    setObjectName(isFront() ? QStringLiteral("ekyc_step_three_front_camera")
                            : QStringLiteral("ekyc_step_three_back_camera"));
    QWidget* header = whiteArea(this);
    auto* title = new EKycMediumText(isFront() ? QStringLiteral("3.1   Chụp mặt trước CMND/ CCCD")
                                               : QStringLiteral("3.2   Chụp mặt sau CMND/ CCCD"),
                                     16, QFont::Normal, false, Qt::AlignCenter, header);
    title->setObjectName(QStringLiteral("card_capture_title"));
    // Clear of the back control; on a narrow screen the title takes a second line.
    title->setContentsMargins(44, 0, 44, 0);
    title->setWordWrap(true);
    auto* hint = new EKycMediumText(
        isFront() ? QStringLiteral("Đưa mặt trước CMND/ CCCD của bạn lên trước camera và bấm chụp")
                  : QStringLiteral("Đưa mặt sau CMND/ CCCD của bạn lên trước camera và bấm chụp"),
        14, QFont::Normal, false, Qt::AlignCenter, header);
    hint->setObjectName(QStringLiteral("card_capture_hint"));
    hint->setWordWrap(true);
    hint->setContentsMargins(16, 0, 16, 0);
    if (!isFront()) {
        // Before its camera is ready the back page shows white behind the window, not black;
        // painted before the window, which shows over it.
        camera()->preview()->addOverlay(
            [cameraPage = QPointer<CameraPage>(camera())](QPainter& painter, const QRect& area) {
                // Once the camera reports ready, this overlay draws nothing and the live image
                // shows instead.
                if (cameraPage && !cameraPage->isCameraInitialized()) {
                    painter.fillRect(area, Qt::white);
                }
            },
            this);
    }
    // Example: with a hidden 34-high banner, the lower part wants 16+34+80+80+16 = 226; with only
    // 200 available, fitLower takes all 26 from the banner gap, leaving 54.
    layOut(header, title, hint,
           {.makePanel = whiteArea,
            .backIcon = QStringLiteral("./assets/images/ic_back.png"),
            .backName = QStringLiteral("card_capture_back"),
            .switchIcon = QStringLiteral("./assets/images/ic_switch_camera.png"),
            .switchName = QStringLiteral("card_capture_switch_camera"),
            .titleToHint = 47,
            .bannerToControls = 80,
            .belowControls = 16});
    // layOut wires only the capture control; back and switch are connected here.
    connect(backButton(), &QPushButton::clicked, this, &CardCapturePage::onBackPressed);
    connect(switchCameraButton(), &QPushButton::clicked, this, &CardCapturePage::switchCamera);
}

// Both sides read the model's single loading flag, so an upload of either side shows the spinner.
CardCameraPage::SideState CardCapturePage::sideState() const {
    if (isFront()) {
        return {_model.isCapturedFrontImage(), _model.capturedFrontImage(),
                _model.isCaptureFrontCameraError(), _model.captureFrontCameraErrorMessage(),
                _model.isLoading()};
    }
    return {_model.isCapturedBackImage(), _model.capturedBackImage(),
            _model.isCaptureBackCameraError(), _model.captureBackCameraErrorMessage(),
            _model.isLoading()};
}

void CardCapturePage::takePicture() {
    platform::CameraController* controller = camera()->controller();
    // Ignored with no controller, before the engine exists (it is made on the first show with a
    // size), or while an upload runs.
    if (!controller || !cardValidation() || _model.isLoading()) {
        return;
    }
    // A still is already being taken, so this second tap is dropped.
    if (isTakingPicture(*controller)) {
        return;
    }
    if (!newestFrame()) {
        // Nothing has been filmed yet: there is no picture to judge.
        ToastHelper::showError(this, isFront() ? QStringLiteral("Take picture failed")
                                               : QStringLiteral("Lỗi khi chụp ảnh"));
        return;
    }
    // The model keeps the frame that is about to be judged.
    _model.setZeltorCameraImage(*newestFrame());
    judgeNewestFrame(*controller);
}

void CardCapturePage::onVerdict(const QImage& picture, std::optional<CardValidationClass> result,
                                bool accepted) {
    // A null picture means the capture failed; the side's banner fields are left as they were.
    if (picture.isNull()) {
        ToastHelper::showError(this, isFront() ? QStringLiteral("Take picture failed")
                                               : QStringLiteral("Lỗi khi chụp ảnh"));
        return;
    }
    if (accepted) {
        // Guarded pointer: if the upload's callback runs after the page is gone, it does nothing.
        QPointer<CardCapturePage> self(this);
        auto disposeCamera = [self] {
            if (self) {
                self->disposeCamera();
            }
        };
        if (isFront()) {
            // Clears any earlier refusal before uploading, so the banner hides on the next
            // refresh.
            _model.setIsCaptureFrontCameraError(false);
            _model.setCaptureFrontCameraErrorMessage(QString());
            // The host may end the view, or the module, inside the event.
            if (!standsAfterHostCall(this, [] {
                    EventHelper::registerEventOnly(QStringLiteral("reg_ekyc_gttt_start"));
                })) {
                return;
            }
            _model.uploadImageFront(this, picture, disposeCamera);
        } else {
            _model.setIsCaptureBackCameraError(false);
            _model.setCaptureBackCameraErrorMessage(QString());
            _model.uploadImageBack(this, picture, disposeCamera);
        }
        return;
    }
    // As above: the banner only on a page that still stands after the precheck's event.
    const std::optional<QString> text = getMessageFromCardValidationResult(
        result,
        isFront() ? QStringLiteral("REGISTER_eKYC_OCR_CMND_FRONT_precheck_fail")
                  : QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail"),
        this);
    // No text leaves the banner fields untouched.
    if (!text) {
        return;
    }
    if (isFront()) {
        // These are the fields sideState reads for the banner of this side.
        _model.setIsCaptureFrontCameraError(true);
        _model.setCaptureFrontCameraErrorMessage(*text);
    } else {
        _model.setIsCaptureBackCameraError(true);
        _model.setCaptureBackCameraErrorMessage(*text);
    }
}

void CardCapturePage::switchCamera() {
    camera()->switchCamera();
}

void CardCapturePage::onBackPressed() {
    // Released first; disposeCamera also refreshes the page from the model before the side's state
    // is cleared.
    disposeCamera();
    // The customer goes back, perhaps to take the other side again: this page's running upload
    // no longer counts, and its answer must not free or fill the page the customer is on then.
    if (isFront()) {
        _model.abandonUploadFront();
        _model.setIsCapturedFrontImage();
        _model.setCaptureFrontCameraErrorMessage(QString());
        const QString intro = routes::kStepThree;
        // Returns to the step-three intro if it is on the stack, or else replaces this page with
        // it, so there is one intro either way.
        if (NavigatorHelper::contains(intro)) {
            NavigatorHelper::popUntil(this, intro);
        } else {
            NavigatorHelper::pushReplacementNamed(this, intro);
        }
    } else {
        _model.abandonUploadBack();
        _model.setIsCapturedBackImage();
        _model.setCaptureBackCameraErrorMessage(QString());
        // Back side: a plain pop to the page below.
        NavigatorHelper::pop(this);
    }
}

}  // namespace onboarding
