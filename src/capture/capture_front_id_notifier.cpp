#include "capture/capture_front_id_notifier.h"

#include <QPointer>

#include "app/navigator.h"
#include "app/route.h"
#include "capture/capture_back_id.h"
#include "capture/capture_card_page.h"
#include "capture/capture_host.h"
#include "capture/capture_result_message.h"
#include "capture/capture_texts.h"
#include "capture/card_side_upload.h"
#include "helpers/console_log.h"
#include "helpers/module_dismissal.h"
#include "helpers/mounted.h"
#include "helpers/picture_file.h"
#include "helpers/toast_helper.h"

namespace onboarding {

void CaptureFrontIDNotifier::setIsLoading(bool value) {
    _isLoading = value;
    notifyListeners();
}

void CaptureFrontIDNotifier::setCapturedFrontImage(const QImage& picture) {
    _capturedFrontImage = picture;
    _isCapturedFrontImage = true;
    notifyListeners();
}

void CaptureFrontIDNotifier::setIsCapturedFrontImage() {
    _isCapturedFrontImage = false;
    notifyListeners();
}

void CaptureFrontIDNotifier::setIsCaptureFrontCameraError(bool value) {
    _isCaptureFrontCameraError = value;
    notifyListeners();
}

void CaptureFrontIDNotifier::setCaptureFrontCameraErrorMessage(const QString& text) {
    _captureFrontCameraErrorMessage = text;
    notifyListeners();
}

void CaptureFrontIDNotifier::setZeltorCameraImage(const platform::CameraImage&) {
    notifyListeners();
}

void CaptureFrontIDNotifier::uploadImageFront(
    const std::vector<platform::CameraDescription>& cameras, QWidget* context,
    const QImage& picture, std::function<void()> onSuccess) {
    // The upload belongs to the model, not to the page: a page left meanwhile still has its
    // answer reach the host. Only the newest upload may clear what a later page shows.
    const LatestRequest::Ticket upload = _uploads.begin();
    setIsLoading(true);
    const QByteArray jpeg = encodeJpeg(uploadPicture(picture));
    setCapturedFrontImage(picture);
    QPointer<QWidget> page(context);
    auto ended = [this, upload] {
        if (_uploads.isNewest(upload)) {
            _isLoading = false;
            _isCapturedFrontImage = false;
            notifyListeners();
        }
    };
    auto toast = [page](const QString& failure) {
        if (page && isMounted(page)) {
            ToastHelper::showError(page, failure);
        }
    };
    auto failed = [ended, toast](const QString& failure) {
        ended();
        toast(failure);
    };
    sendCardSide(
        this, context,
        {QStringLiteral("/front.jpg"), QStringLiteral("LegalIdFront"), QStringLiteral("front"),
         QStringLiteral("--API RESPONSE--")},
        jpeg, [](const QString&) {},
        [this, upload, page, cameras, ended, toast, onSuccess = std::move(onSuccess)](
            const QString& path, CardSideAnswer answer) {
            ended();
            // Everything is read before anything is kept: an answer the host cannot be told
            // about must not reach a later back result either.
            QString message;
            CaptureFrontIDModel model;
            try {
                message = frontCaptureResult(path, answer.text);
                model = CaptureFrontIDModel::fromJson(answer.object);
            } catch (const DecodeError& error) {
                consoleLog(QString::fromStdString(error.what()));
                toast(capture_texts::answerNotRead());
                return;
            }
            // An older upload's answer arriving after a newer one's must not replace what the
            // back result will report.
            if (_uploads.isNewest(upload)) {
                _frontTarskResponseData = answer.text;
                _frontImagePath = path;
                _captureFrontIDModel = model;
            }
            dropKeyboardFocus();
            sendCaptureResult(message, this, [](const platform::HostAnswer& hostAnswer) {
                // Only the dismissal: a host that keeps the view finds whatever shows working,
                // the back screen with its camera included. Nothing runs after it here.
                if (hostAnswer.isText(u"true")) {
                    dismissModuleView();
                }
            });
            // A page that has gone, or whose back action has started, is not moved on. The
            // host may have answered at once and deleted the view or the module meanwhile:
            // then the page has gone too.
            if (!isAcceptedCardAnswer(answer.httpStatus, answer.object) ||
                !CaptureCardPage::mayMoveOn(page)) {
                return;
            }
            if (onSuccess) {
                onSuccess();
            }
            setIsCaptureFrontCameraError(false);
            setCaptureFrontCameraErrorMessage(QString());
            if (Navigator* navigator = Navigator::rootOf(page)) {
                // No name: the route history still ends with the front screen's.
                navigator->pushReplacement(std::make_unique<Route>(
                    RouteSettings{},
                    [cameras](QWidget* parent) { return new CaptureBackID(cameras, parent); }));
            }
        },
        failed);
}

}  // namespace onboarding
