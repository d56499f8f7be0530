// The state model of the capture mode's back-of-card screen and its upload. The back result
// message reports the front file and the front answer kept by `CaptureFrontIDNotifier`.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "apis/models/response/capture_id_model.h"
#include "app/change_notifier.h"
#include "app/latest_request.h"
#include "platform/camera/camera_frame.h"

namespace onboarding {

class CaptureBackIDNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit CaptureBackIDNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    bool isCapturedBackImage() const { return _isCapturedBackImage; }
    const QImage& capturedBackImage() const { return _capturedBackImage; }
    bool isLoading() const { return _isLoading; }
    bool isCaptureBackCameraError() const { return _isCaptureBackCameraError; }
    const QString& captureBackCameraErrorMessage() const { return _captureBackCameraErrorMessage; }
    const std::optional<CaptureBackIDModel>& captureBackIDModel() const {
        return _captureBackIDModel;
    }

    void setIsLoading(bool value);
    void setCapturedBackImage(const QImage& picture);
    void setIsCapturedBackImage();
    void setIsCaptureBackCameraError(bool value);
    void setCaptureBackCameraErrorMessage(const QString& text);
    void setZeltorCameraImage(const platform::CameraImage& frame);

    // Uploads an accepted back; `onSuccess` (the back screen's camera release) runs when the
    // service accepts it and again when the host answers "true".
    void uploadImageBack(QWidget* context, const QImage& picture, std::function<void()> onSuccess);

private:
    // The uploads started in the run; the newest is the one a page shows. Their answers still
    // reach the host after the page has gone.
    LatestRequest _uploads{*this};
    bool _isCapturedBackImage = false;
    QImage _capturedBackImage;
    bool _isLoading = false;
    bool _isCaptureBackCameraError = false;
    QString _captureBackCameraErrorMessage;
    std::optional<CaptureBackIDModel> _captureBackIDModel;
};

}  // namespace onboarding
