// What the two in-flow card capture pages share ("/step_three_front_camera" and
// "/step_three_back_camera"): the live preview behind a white page with a card-shaped window,
// the title and hint, the red banner, the capture control and the camera switch. A press of the
// capture control hands the engine a still photo (iOS) or the newest frame (elsewhere); a
// refused card goes to the banner, an accepted one to the state model's upload, which on the
// service's acceptance releases the camera and replaces the page by its review.
#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "platform/camera/camera_frame.h"
#include "verification_engine/src/utils/card_validation_result_handle.h"
#include "verification_engine/src/utils/sdk_config.h"

class QLabel;
class QPushButton;

namespace verification_engine {
class CardValidation;
}

namespace onboarding {

class CameraPage;
class CaptureControl;
class CaptureErrorBanner;
class CardCaptureFrame;
class EKycStepThreeNotifier;

class CardCapturePage : public QWidget {
    Q_OBJECT

public:
    // The capture window the engine judges, in screen units: 10 below the drawn frame's top.
    static constexpr double kMaskX = 16;
    static constexpr double kMaskY = 210;
    static constexpr double kMaskHeight = 228;
    static constexpr int kHeaderHeight = 200;

    ~CardCapturePage() override;

    bool isFront() const { return _front; }
    CameraPage* camera() const { return _camera; }
    CaptureControl* captureControl() const { return _capture; }
    QPushButton* switchCameraButton() const { return _switch; }
    QPushButton* backButton() const { return _back; }
    CaptureErrorBanner* banner() const { return _banner; }
    CardCaptureFrame* frame() const { return _frame; }
    bool isSdkInitialized() const { return _isSdkInitialized; }
    // Whether a frame of the camera is at hand for the next capture.
    bool hasFrame() const { return _zeltorCameraImage.has_value(); }
    int framesSeen() const { return _framesSeen; }
    const std::shared_ptr<verification_engine::SdkConfig>& sdkConfig() const { return _sdkConfig; }

    // One capture: the verdict comes through the engine's callback.
    void takePicture();
    // The engine's verdict on one capture.
    void onVerdict(const QImage& picture,
                   std::optional<verification_engine::CardValidationClass> result, bool accepted);
    void onBackPressed();

protected:
    explicit CardCapturePage(bool front, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Callback;

    void build();
    void refresh();
    void initZeltorSDK();
    void switchCamera();
    void disposeCamera();

    const bool _front;
    EKycStepThreeNotifier& _model;
    CameraPage* _camera = nullptr;
    QWidget* _content = nullptr;
    QPushButton* _back = nullptr;
    CardCaptureFrame* _frame = nullptr;
    CaptureErrorBanner* _banner = nullptr;
    CaptureControl* _capture = nullptr;
    QPushButton* _switch = nullptr;
    std::shared_ptr<verification_engine::SdkConfig> _sdkConfig;
    std::unique_ptr<verification_engine::CardValidation> _cardValidation;
    std::optional<platform::CameraImage> _zeltorCameraImage;
    int _framesSeen = 0;
    bool _isSdkInitialized = false;
    bool _takingPicture = false;
};

}  // namespace onboarding
