/*
 * Holds the back-of-card capture state and runs its upload. Each setter stores its value and
 * notifies listeners. uploadImageBack takes a ticket from _uploads, marks loading and sends the
 * encoded picture. The answer is turned into a result message for the host and a decoded model.
 * Only the newest ticket may change the loading and captured flags or the stored model, while
 * toasts and moving on depend on the page still existing.
 */
#include "capture/capture_back_id_notifier.h"

#include <QPointer>

#include "app/route_names.h"
#include "app/state_models.h"
#include "capture/capture_card_page.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_host.h"
#include "capture/capture_result_message.h"
#include "capture/capture_texts.h"
#include "capture/card_side_upload.h"
#include "helpers/console_log.h"
#include "helpers/host_call.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/picture_file.h"
#include "helpers/toast_helper.h"

namespace onboarding {

void CaptureBackIDNotifier::setIsLoading(bool value) {
    _isLoading = value;
    notifyListeners();
}

void CaptureBackIDNotifier::setCapturedBackImage(const QImage& picture) {
    _capturedBackImage = picture;
    _isCapturedBackImage = true;
    notifyListeners();
}

// Despite its name, this only clears the captured flag; the stored picture is kept.
void CaptureBackIDNotifier::setIsCapturedBackImage() {
    _isCapturedBackImage = false;
    notifyListeners();
}

void CaptureBackIDNotifier::setIsCaptureBackCameraError(bool value) {
    _isCaptureBackCameraError = value;
    notifyListeners();
}

void CaptureBackIDNotifier::setCaptureBackCameraErrorMessage(const QString& text) {
    _captureBackCameraErrorMessage = text;
    notifyListeners();
}

// The camera image is ignored; listeners are only told to refresh.
void CaptureBackIDNotifier::setZeltorCameraImage(const platform::CameraImage&) {
    notifyListeners();
}

void CaptureBackIDNotifier::uploadImageBack(QWidget* context, const QImage& picture,
                                            std::function<void()> onSuccess) {
    // As the front's: the model owns the upload, so an answer that comes after the page has
    // gone still reaches the host; only the newest upload clears what a page shows.
    const LatestRequest::Ticket upload = _uploads.begin();
    setIsLoading(true);
    // The JPEG is encoded from uploadPicture's version of the picture, while the model stores the
    // picture as it was given.
    const QByteArray jpeg = encodeJpeg(uploadPicture(picture));
    setCapturedBackImage(picture);
    QPointer<QWidget> page(context);
    // Worked case: upload A gets its ticket and then upload B gets its ticket. If A's answer
    // arrives after that, latest() is false for A, so A leaves B's loading and captured flags
    // alone.
    const auto latest = [this, upload] { return _uploads.isNewest(upload); };
    auto toast = [page](const QString& failure) {
        if (page && isMounted(page)) {
            ToastHelper::showError(page, failure);
        }
    };
    // Fields are set directly so listeners get one notification covering both changes. The toast
    // is shown even for an older upload, as long as its page is still mounted.
    auto failed = [this, latest, toast](const QString& failure) {
        if (latest()) {
            _isLoading = false;
            _isCapturedBackImage = false;
            notifyListeners();
        }
        toast(failure);
    };
    sendCardSide(
        this, context,
        {QStringLiteral("/back.jpg"), QStringLiteral("LegalIdBack"), QStringLiteral("back"),
         QStringLiteral("--RESPONSE UPLOAD--")},
        jpeg, [](const QString&) {},
        [this, page, latest, failed, onSuccess = std::move(onSuccess)](const QString& path,
                                                                       CardSideAnswer answer) {
            if (latest()) {
                setIsCapturedBackImage();
            }
            // The result message combines the front page's path and service answer with this
            // side's path and answer text.
            const CaptureFrontIDNotifier& front = StateModels::of<CaptureFrontIDNotifier>();
            QString message;
            CaptureBackIDModel model;
            try {
                message = backCaptureResult(front.frontImagePath(), front.frontTarskResponseData(),
                                            path, answer.text);
                model = CaptureBackIDModel::fromJson(answer.object);
            } catch (const DecodeError& error) {
                consoleLog(QString::fromStdString(error.what()));
                failed(capture_texts::answerNotRead());
                return;
            }
            if (latest()) {
                _captureBackIDModel = model;
            }
            // Keyboard focus is dropped before the host call.
            dropKeyboardFocus();
            // The host may end the module inside the call that hands it the result.
            if (!standsAfterHostCall(this, [&] {
                    sendCaptureResult(
                        message, page, [page, onSuccess](const platform::HostAnswer& hostAnswer) {
                            // Only a host answer of exactly "true", on a page that may still move
                            // on, leads to onSuccess and the waiting screen.
                            if (!hostAnswer.isText(u"true") || !CaptureCardPage::mayMoveOn(page)) {
                                return;
                            }
                            if (onSuccess) {
                                onSuccess();
                            }
                            NavigatorHelper::pushReplacementNamed(page, routes::kWaitingScreen);
                        });
                })) {
                return;
            }
            // Independently of the host's reply, an accepted card answer on a page that may move
            // on also runs onSuccess, clears the camera error and replaces the page with the
            // waiting screen.
            if (isAcceptedCardAnswer(answer.httpStatus, answer.object) &&
                CaptureCardPage::mayMoveOn(page)) {
                if (onSuccess) {
                    onSuccess();
                }
                setIsCaptureBackCameraError(false);
                setCaptureBackCameraErrorMessage(QString());
                NavigatorHelper::pushReplacementNamed(page, routes::kWaitingScreen);
            }
            // Loading ends only for the newest upload; an older answer leaves a newer upload's
            // spinner running.
            if (latest()) {
                setIsLoading(false);
            }
        },
        failed);
}

}  // namespace onboarding
