/*
 * Implements the card-capture model's setters and its upload path. An upload takes a ticket from
 * that side's LatestRequest, shows the picture, writes the JPEG to a private file and posts it.
 * The answer comes back to onAnswer, which drops it unless its ticket is the side's newest and not
 * abandoned, then reads the body and either puts the refusal on the banner or clears the banner
 * and replaces the page with its review page. Every ending path recomputes the loading flag from
 * both sides' running uploads.
 */
#include "step_three/ekyc_step_three_notifier.h"

#include "apis/api_helper.h"
#include "app/navigator.h"
#include "app/route_names.h"
#include "helpers/console_log.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/picture_file.h"
#include "helpers/toast_helper.h"
#include "step_three/card_answer_reading.h"

namespace onboarding {
namespace {

// Where the exchange lives: the module's navigator, so that an answer still reaches the model
// after the customer has left the capture page. Without a navigator, the page itself.
QWidget* exchangeContext(QWidget* page) {
    Navigator* navigator = Navigator::rootOf(page);
    return navigator ? static_cast<QWidget*>(navigator) : page;
}

}  // namespace

void EKycStepThreeNotifier::setIsLoading(bool loading) {
    _isLoading = loading;
    notifyListeners();
}

void EKycStepThreeNotifier::setCapturedFrontImage(const QImage& picture) {
    _capturedFrontImage = picture;
    _isCapturedFrontImage = true;
    // The review copy is not touched by clearCapturedFrontImage, so the review page still has the
    // picture after an accepted upload clears the window picture.
    _frontReviewImage = picture;
    notifyListeners();
}

void EKycStepThreeNotifier::clearCapturedFrontImage() {
    _capturedFrontImage = QImage();
    _isCapturedFrontImage = false;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsCapturedFrontImage() {
    _isCapturedFrontImage = false;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsCaptureFrontCameraError(bool error) {
    _isCaptureFrontCameraError = error;
    notifyListeners();
}

void EKycStepThreeNotifier::setCaptureFrontCameraErrorMessage(const QString& message) {
    _captureFrontCameraErrorMessage = message;
    notifyListeners();
}

void EKycStepThreeNotifier::setCapturedBackImage(const QImage& picture) {
    _capturedBackImage = picture;
    _backReviewImage = picture;
    _isCapturedBackImage = true;
    notifyListeners();
}

void EKycStepThreeNotifier::clearCapturedBackImage() {
    _capturedBackImage = QImage();
    _isCapturedBackImage = false;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsCapturedBackImage() {
    _isCapturedBackImage = false;
    notifyListeners();
}

void EKycStepThreeNotifier::setIsCaptureBackCameraError(bool error) {
    _isCaptureBackCameraError = error;
    notifyListeners();
}

void EKycStepThreeNotifier::setCaptureBackCameraErrorMessage(const QString& message) {
    _captureBackCameraErrorMessage = message;
    notifyListeners();
}

void EKycStepThreeNotifier::setZeltorCameraImage(const platform::CameraImage&) {
    notifyListeners();
}

void EKycStepThreeNotifier::uploadImageFront(QWidget* context, const QImage& picture,
                                             std::function<void()> onSuccess) {
    upload(Side::front, context, picture, std::move(onSuccess));
}

void EKycStepThreeNotifier::uploadImageBack(QWidget* context, const QImage& picture,
                                            std::function<void()> onSuccess) {
    upload(Side::back, context, picture, std::move(onSuccess));
}

void EKycStepThreeNotifier::abandonUploadFront() {
    abandon(Side::front);
}

void EKycStepThreeNotifier::abandonUploadBack() {
    abandon(Side::back);
}

void EKycStepThreeNotifier::upload(Side side, QWidget* context, const QImage& picture,
                                   std::function<void()> onSuccess) {
    const bool front = side == Side::front;
    LatestRequest& uploads = uploadsOf(side);
    // The ticket is taken before the file is written, so that the failure path below can finish it
    // before the loading flag is recomputed.
    const LatestRequest::Ticket upload = uploads.begin();
    setIsLoading(true);
    const ApiHelper api;
    const QByteArray jpeg = encodeJpeg(picture);
    if (front) {
        setCapturedFrontImage(picture);
    } else {
        setCapturedBackImage(picture);
    }
    const QString file = writePrivateFile(front ? kFrontFileName : kBackFileName, jpeg);
    // An empty path means the write failed and nothing was sent; no toast has been shown, so fail
    // shows its own.
    if (file.isEmpty()) {
        uploads.finish(upload);
        fail(side, context, false);
        return;
    }
    // A guarded pointer that turns null if the page is deleted before the answer arrives; the
    // checks in onAnswer and fail rely on this.
    QPointer<QWidget> page(context);
    // The client's own error toast follows the same rule as the model's: on the page, while it
    // is there and this upload still counts.
    auto toastScreen = [this, side, upload, page]() -> QWidget* {
        return uploadsOf(side).isCurrent(upload) && page && isMounted(page) ? page.data() : nullptr;
    };
    api.upload(
        exchangeContext(context), std::move(toastScreen), front ? kFrontPath : kBackPath, file,
        front ? QStringLiteral("front") : QStringLiteral("back"),
        [this, side, upload, page, onSuccess = std::move(onSuccess)](ApiResult<HttpAnswer> result) {
            onAnswer(side, upload, page, onSuccess, std::move(result));
        });
}

void EKycStepThreeNotifier::abandon(Side side) {
    uploadsOf(side).abandon();
    setIsLoading(anyUploadRunning());
}

void EKycStepThreeNotifier::onAnswer(Side side, LatestRequest::Ticket upload,
                                     QPointer<QWidget> page, std::function<void()> onSuccess,
                                     ApiResult<HttpAnswer> result) {
    const bool front = side == Side::front;
    LatestRequest& uploads = uploadsOf(side);
    // Checked before finish, so an overtaken answer returns without finishing its ticket and
    // leaves the loading flag to the newer upload.
    if (!uploads.isNewest(upload)) {
        consoleLog(front ? QStringLiteral("An earlier front upload's answer is dropped")
                         : QStringLiteral("An earlier back upload's answer is dropped"));
        return;
    }
    // A false result means the page's back action abandoned this upload; abandon has already
    // recomputed the loading flag.
    if (!uploads.finish(upload)) {
        consoleLog(front ? QStringLiteral("An abandoned front upload's answer is dropped")
                         : QStringLiteral("An abandoned back upload's answer is dropped"));
        return;
    }
    if (!result.ok()) {
        fail(side, page, ApiHelper::hasShownToastFor(result.error()));
        return;
    }
    const HttpAnswer& answer = result.value();
    // The client has shown its error toast for any status other than 200.
    const bool answeredOk = answer.statusCode == 200;
    std::optional<CardAnswerReading> reading = readCardAnswer(front, answer.body);
    // If the status was not 200, the client has already shown a toast, so fail adds its own only
    // when an answer with status 200 cannot be read.
    if (!reading) {
        fail(side, page, !answeredOk);
        return;
    }
    const bool refused = reading->refused;
    // By case: a refusal shows on the banner whatever the status; not refused with status 200 is
    // an acceptance; not refused with a status such as 500 fails without a second toast.
    if (!refused && !answeredOk) {
        // Whatever else such a body says, it is no acceptance.
        fail(side, page, true);
        return;
    }
    const QString message = reading->message;
    // The reading is stored for a refusal as well as for an acceptance, so the model keeps the
    // service's last answer either way.
    if (front) {
        _captureFrontResponseModel = std::move(reading->front);
    } else {
        _captureBackResponseModel = std::move(reading->back);
    }

    if (refused) {
        showRefusal(side, message);
    } else {
        clearCaptured(side);
        if (front) {
            setCaptureFrontCameraErrorMessage(QString());
            setIsCaptureFrontCameraError(false);
        } else {
            setCaptureBackCameraErrorMessage(QString());
            setIsCaptureBackCameraError(false);
        }
        // With the page gone, the fields are still updated, but onSuccess and the navigation are
        // skipped; onSuccess runs first so the camera is released before the page is replaced.
        if (page && isMounted(page)) {
            if (onSuccess) {
                onSuccess();
            }
            NavigatorHelper::pushReplacementNamed(page, front ? routes::kStepThreeFrontCameraReview
                                                              : routes::kStepThreeBackCameraReview);
        }
    }
    // Recomputed after every counted answer, so the flag stays true while the other side's upload
    // still runs.
    setIsLoading(anyUploadRunning());
}

void EKycStepThreeNotifier::showRefusal(Side side, const QString& message) {
    // Clears only the window picture; the review picture of an earlier accepted capture stays.
    clearCaptured(side);
    if (side == Side::front) {
        setCaptureFrontCameraErrorMessage(message);
        setIsCaptureFrontCameraError(true);
    } else {
        setCaptureBackCameraErrorMessage(message);
        setIsCaptureBackCameraError(true);
    }
}

void EKycStepThreeNotifier::clearCaptured(Side side) {
    if (side == Side::front) {
        clearCapturedFrontImage();
    } else {
        clearCapturedBackImage();
    }
}

void EKycStepThreeNotifier::fail(Side side, QWidget* page, bool toastAlreadyShown) {
    clearCaptured(side);
    setIsLoading(anyUploadRunning());
    // Here page is either the raw context from the file-write path or the QPointer from onAnswer,
    // which is null once the page has been deleted.
    if (!toastAlreadyShown && page && isMounted(page)) {
        ToastHelper::showError(page, ApiHelper::kRetryLaterMessage);
    }
}

}  // namespace onboarding
