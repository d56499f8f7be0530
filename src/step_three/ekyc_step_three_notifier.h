// The state model of step three's card capture. For each side of the identity card it holds the
// picture the capture window shows while it is being uploaded, the picture kept for the review
// page, the red banner's flag and text, and the service's last answer; one loading flag serves
// both sides. It runs the two uploads: the accepted picture is encoded as JPEG, written under
// its fixed name in the module's private folder, sent to the onboarding service, and either the
// service's refusal goes to the banner or the capture page is replaced by its review page.
//
// One instance for the whole run; nothing resets it between visits.
//
// The page's own back action abandons the upload it runs: the customer has gone back to take a
// side again, perhaps the other one, and that upload's answer changes nothing at all. An answer
// that arrives after the page has gone another way (the system back action on the back page) is
// still stored (fields, answer, loading flag), but nothing is shown on, run for or navigated
// from the page that has gone: the exchange lives with the module's navigator, not with the
// page. Only the answer of the newest upload of a side counts: an earlier one, overtaken by a
// capture on a page opened again, is dropped, so that it neither clears the newer picture and
// loading flag nor replaces the newer reading. The loading flag stays true while an upload of
// either side still runs, and an error toast shows only on the page that made the upload,
// while it is still there and the upload's answer counts.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "apis/api_result.h"
#include "apis/models/response/capture_back_response_model.h"
#include "apis/models/response/capture_front_response_model.h"
#include "app/change_notifier.h"
#include "app/latest_request.h"
#include "platform/camera/camera_frame.h"

namespace onboarding {

class EKycStepThreeNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    static inline const QString kFrontFileName = QStringLiteral("/front.jpg");
    static inline const QString kBackFileName = QStringLiteral("/back.jpg");
    static inline const QString kFrontPath =
        QStringLiteral("user-api/lead-auth/private/api/pid/front");
    static inline const QString kBackPath =
        QStringLiteral("user-api/lead-auth/private/api/pid/back");

    explicit EKycStepThreeNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    // A null image stands for "none".
    bool isCapturedFrontImage() const { return _isCapturedFrontImage; }
    const QImage& capturedFrontImage() const { return _capturedFrontImage; }
    const QImage& frontReviewImage() const { return _frontReviewImage; }
    bool isCapturedBackImage() const { return _isCapturedBackImage; }
    const QImage& capturedBackImage() const { return _capturedBackImage; }
    const QImage& backReviewImage() const { return _backReviewImage; }
    bool isCaptureFrontCameraError() const { return _isCaptureFrontCameraError; }
    const QString& captureFrontCameraErrorMessage() const {
        return _captureFrontCameraErrorMessage;
    }
    bool isCaptureBackCameraError() const { return _isCaptureBackCameraError; }
    const QString& captureBackCameraErrorMessage() const { return _captureBackCameraErrorMessage; }
    bool isLoading() const { return _isLoading; }

    // None until the first answer of that side has been decoded.
    const std::optional<CaptureFrontResponseModel>& captureFrontResponseModel() const {
        return _captureFrontResponseModel;
    }
    const std::optional<CaptureBackResponseModel>& captureBackResponseModel() const {
        return _captureBackResponseModel;
    }

    // Each setter stores and then notifies once.
    void setIsLoading(bool loading);
    void setCapturedFrontImage(const QImage& picture);
    void clearCapturedFrontImage();
    void setIsCapturedFrontImage();
    void setIsCaptureFrontCameraError(bool error);
    void setCaptureFrontCameraErrorMessage(const QString& message);
    void setCapturedBackImage(const QImage& picture);
    void clearCapturedBackImage();
    void setIsCapturedBackImage();
    void setIsCaptureBackCameraError(bool error);
    void setCaptureBackCameraErrorMessage(const QString& message);
    // Stores nothing: the capture pages call it at every capture, and it only notifies.
    void setZeltorCameraImage(const platform::CameraImage& frame);

    // `context` is the capture page: toasts and the navigation to the review go through it, and
    // `onSuccess` (the page's camera release) runs before that navigation, both only while the
    // page is still on the navigator. Started without waiting.
    void uploadImageFront(QWidget* context, const QImage& picture, std::function<void()> onSuccess);
    void uploadImageBack(QWidget* context, const QImage& picture, std::function<void()> onSuccess);
    // A capture page's back action: the running upload of that side, if any, is abandoned (its
    // answer will change nothing), and the loading flag goes false unless an upload of the other
    // side still runs.
    void abandonUploadFront();
    void abandonUploadBack();

private:
    enum class Side { front, back };
    // The uploads of one side: only the newest one's answer counts, and an abandoned one's not.
    LatestRequest& uploadsOf(Side side) {
        return side == Side::front ? _frontUploads : _backUploads;
    }
    bool anyUploadRunning() const { return _frontUploads.isRunning() || _backUploads.isRunning(); }
    void upload(Side side, QWidget* context, const QImage& picture,
                std::function<void()> onSuccess);
    void abandon(Side side);
    void onAnswer(Side side, LatestRequest::Ticket upload, QPointer<QWidget> page,
                  std::function<void()> onSuccess, ApiResult<HttpAnswer> result);
    // The window picture cleared, the loading flag cleared unless the other side's upload runs
    // and, unless the service client has already said so, the error toast on the page.
    void fail(Side side, QWidget* page, bool toastAlreadyShown);
    void clearCaptured(Side side);
    void showRefusal(Side side, const QString& message);

    bool _isCapturedFrontImage = false;
    QImage _capturedFrontImage;
    QImage _frontReviewImage;
    bool _isCapturedBackImage = false;
    QImage _capturedBackImage;
    QImage _backReviewImage;
    bool _isCaptureFrontCameraError = false;
    QString _captureFrontCameraErrorMessage;
    bool _isCaptureBackCameraError = false;
    QString _captureBackCameraErrorMessage;
    bool _isLoading = false;
    LatestRequest _frontUploads{*this};
    LatestRequest _backUploads{*this};
    std::optional<CaptureFrontResponseModel> _captureFrontResponseModel;
    std::optional<CaptureBackResponseModel> _captureBackResponseModel;
};

}  // namespace onboarding
