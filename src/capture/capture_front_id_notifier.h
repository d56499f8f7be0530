// The state model of the capture mode's front-of-card screen: what the screen shows (captured
// picture, spinner, red banner) and the front upload to the Tarsk service, whose answer goes to
// the host in a "close_capture" message. The front file's path and the front answer stay here
// for the back upload, which reports them again.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "apis/models/response/capture_id_model.h"
#include "app/change_notifier.h"
#include "app/latest_request.h"
#include "platform/camera/camera_frame.h"

namespace onboarding {

class CaptureFrontIDNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    explicit CaptureFrontIDNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    bool isCapturedFrontImage() const { return _isCapturedFrontImage; }
    const QImage& capturedFrontImage() const { return _capturedFrontImage; }
    const QString& frontImagePath() const { return _frontImagePath; }
    const QByteArray& frontTarskResponseData() const { return _frontTarskResponseData; }
    bool isLoading() const { return _isLoading; }
    bool isCaptureFrontCameraError() const { return _isCaptureFrontCameraError; }
    const QString& captureFrontCameraErrorMessage() const {
        return _captureFrontCameraErrorMessage;
    }
    const std::optional<CaptureFrontIDModel>& captureFrontIDModel() const {
        return _captureFrontIDModel;
    }

    void setIsLoading(bool value);
    void setCapturedFrontImage(const QImage& picture);
    void setIsCapturedFrontImage();
    void setIsCaptureFrontCameraError(bool value);
    void setCaptureFrontCameraErrorMessage(const QString& text);
    void setZeltorCameraImage(const platform::CameraImage& frame);

    // Uploads an accepted front. `context` is the front screen; `onSuccess` (its camera
    // release) runs when the service accepts the side, before the back screen replaces it.
    // The upload outlives the screen: its answer still goes to the host, but moves no page
    // once the screen has gone or its back action has started.
    void uploadImageFront(const std::vector<platform::CameraDescription>& cameras, QWidget* context,
                          const QImage& picture, std::function<void()> onSuccess);

private:
    // Keeps a read answer for the back result, unless a newer upload has begun.
    void keepAnswer(LatestRequest::Ticket upload, const QString& path, const QByteArray& text,
                    CaptureFrontIDModel model);
    // The accepted side's page gives way to the back screen.
    void moveOnToBack(QWidget* page, const std::vector<platform::CameraDescription>& cameras,
                      const std::function<void()>& onSuccess);

    // The uploads started in the run; the newest is the one a page shows. Their answers still
    // reach the host after the page has gone.
    LatestRequest _uploads{*this};
    bool _isCapturedFrontImage = false;
    QImage _capturedFrontImage;
    QString _frontImagePath;
    QByteArray _frontTarskResponseData;
    bool _isLoading = false;
    bool _isCaptureFrontCameraError = false;
    QString _captureFrontCameraErrorMessage;
    std::optional<CaptureFrontIDModel> _captureFrontIDModel;
};

}  // namespace onboarding
