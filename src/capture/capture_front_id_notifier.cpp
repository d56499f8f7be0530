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
#include "helpers/host_call.h"
#include "helpers/module_dismissal.h"
#include "helpers/mounted.h"
#include "helpers/picture_file.h"
#include "helpers/toast_helper.h"

namespace onboarding {
namespace {

// What a front answer gives: the host's message and the model the back result reports again.
struct FrontResult {
    QString message;
    CaptureFrontIDModel model;
};

// None when the answer cannot be read; the reason goes to the log.
std::optional<FrontResult> readFrontResult(const QString& path, const CardSideAnswer& answer) {
    FrontResult read;
    try {
        read.message = frontCaptureResult(path, answer.text);
        read.model = CaptureFrontIDModel::fromJson(answer.object);
    } catch (const DecodeError& error) {
        consoleLog(QString::fromStdString(error.what()));
        return std::nullopt;
    }
    return read;
}

// Hands the front's result to the host. Only the dismissal follows its answer: a host that keeps
// the view finds whatever shows working, the back screen with its camera included. Nothing runs
// after the dismissal here.
void sendFrontResult(const QString& message, const QObject* context) {
    dropKeyboardFocus();
    sendCaptureResult(message, context, [](const platform::HostAnswer& hostAnswer) {
        if (hostAnswer.isText(u"true")) {
            dismissModuleView();
        }
    });
}

}  // namespace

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
            std::optional<FrontResult> read = readFrontResult(path, answer);
            if (!read) {
                toast(capture_texts::answerNotRead());
                return;
            }
            keepAnswer(upload, path, answer.text, std::move(read->model));
            // The host may end the module inside the hand-over, or answer at once and have it
            // dismissed there: then nothing here is touched again.
            if (!standsAfterHostCall(this, [&] { sendFrontResult(read->message, this); })) {
                return;
            }
            // A page that has gone (its view deleted inside the hand-over too), or whose back
            // action has started, is not moved on.
            if (isAcceptedCardAnswer(answer.httpStatus, answer.object) &&
                CaptureCardPage::mayMoveOn(page)) {
                moveOnToBack(page, cameras, onSuccess);
            }
        },
        failed);
}

void CaptureFrontIDNotifier::keepAnswer(LatestRequest::Ticket upload, const QString& path,
                                        const QByteArray& text, CaptureFrontIDModel model) {
    // An older upload's answer arriving after a newer one's must not replace what the back
    // result will report.
    if (!_uploads.isNewest(upload)) {
        return;
    }
    _frontTarskResponseData = text;
    _frontImagePath = path;
    _captureFrontIDModel = std::move(model);
}

void CaptureFrontIDNotifier::moveOnToBack(QWidget* page,
                                          const std::vector<platform::CameraDescription>& cameras,
                                          const std::function<void()>& onSuccess) {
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
}

}  // namespace onboarding
