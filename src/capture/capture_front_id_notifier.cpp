#include "capture/capture_front_id_notifier.h"

#include <QPointer>

#include "app/navigator.h"
#include "app/route.h"
#include "capture/capture_back_id.h"
#include "capture/capture_host.h"
#include "capture/capture_result_message.h"
#include "capture/capture_texts.h"
#include "capture/card_side_upload.h"
#include "helpers/console_log.h"
#include "helpers/mounted.h"
#include "helpers/picture_file.h"
#include "helpers/platform_services.h"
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
    setIsLoading(true);
    const QByteArray jpeg = encodeJpeg(uploadPicture(picture));
    setCapturedFrontImage(picture);
    QPointer<QWidget> page(context);
    auto failed = [this, page](const QString& failure) {
        _isLoading = false;
        _isCapturedFrontImage = false;
        notifyListeners();
        if (page && isMounted(page)) {
            ToastHelper::showError(page, failure);
        }
    };
    sendCardSide(
        context,
        {QStringLiteral("/front.jpg"), QStringLiteral("LegalIdFront"), QStringLiteral("front"),
         QStringLiteral("--API RESPONSE--")},
        jpeg, [](const QString&) {},
        [this, page, cameras, failed, onSuccess = std::move(onSuccess)](const QString& path,
                                                                        CardSideAnswer answer) {
            _isLoading = false;
            _isCapturedFrontImage = false;
            notifyListeners();
            // Everything is read before anything is kept: an answer the host cannot be told
            // about must not reach a later back result either.
            QString message;
            CaptureFrontIDModel model;
            try {
                message = frontCaptureResult(path, answer.text);
                model = CaptureFrontIDModel::fromJson(answer.object);
            } catch (const DecodeError& error) {
                consoleLog(QString::fromStdString(error.what()));
                failed(capture_texts::answerNotRead());
                return;
            }
            _frontTarskResponseData = answer.text;
            _frontImagePath = path;
            _captureFrontIDModel = model;
            dropKeyboardFocus();
            sendCaptureResult(message, this, [this](const platform::HostAnswer& hostAnswer) {
                if (!answeredText(hostAnswer, QStringLiteral("true"))) {
                    return;
                }
                emit releaseCamerasRequested();
                if (platform::HostBridge* bridge = PlatformServices::current().hostBridge) {
                    bridge->dismiss();
                }
            });
            if (!isAcceptedCardAnswer(answer.httpStatus, answer.object) || !page ||
                !isMounted(page)) {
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
