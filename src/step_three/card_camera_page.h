// What every card capture page is built on, in the flow and in the capture mode alike: the live
// preview with the card window the engine judges, the header with a title, a hint and the back
// control, the red banner, the capture control and the camera switch. The page keeps the
// camera's newest frame for the next capture and hands the engine the camera that the preview
// shows; the engine's verdict comes back through onVerdict() while the page is still on the
// navigator. Each page brings its own look, its state model and what a capture, a verdict and
// the back action do.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "platform/camera/camera_controller.h"
#include "platform/camera/camera_frame.h"
#include "verification_engine/src/utils/card_validation_result_handle.h"
#include "verification_engine/src/utils/sdk_config.h"

class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace verification_engine {
class CardValidation;
}

namespace onboarding {

class CameraPage;
class CaptureControl;
class CaptureErrorBanner;
class CardCaptureFrame;

class CardCameraPage : public QWidget {
    Q_OBJECT

public:
    // The capture window the engine judges, in screen units: 10 below the drawn frame's top.
    static constexpr double kMaskX = 16;
    static constexpr double kMaskY = 210;
    static constexpr double kMaskHeight = 228;
    static constexpr int kHeaderHeight = 200;

    ~CardCameraPage() override;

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
    virtual void takePicture() = 0;
    // The engine's verdict on one capture.
    virtual void onVerdict(const QImage& picture,
                           std::optional<verification_engine::CardValidationClass> result,
                           bool accepted) = 0;
    virtual void onBackPressed() = 0;

protected:
    // What the page shows of its side in the state model.
    struct SideState {
        bool captured = false;
        QImage picture;
        bool bannerShown = false;
        QString bannerText;
        bool loading = false;
    };

    // What differs between the looks of the pages around the same layout.
    struct Look {
        QWidget* (*makePanel)(QWidget* parent);  // the header's and the lower part's background
        QString backIcon;
        QString backName;
        QString switchIcon;
        QString switchName;
        int titleToHint = 0;
        int bannerToControls = 0;
        int belowControls = 0;  // 0: the controls end the lower part's column
    };

    CardCameraPage(bool front, std::vector<platform::CameraDescription> cameras, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Lays the page out top to bottom: `header` (made with the look's panel) holding `title`
    // and `hint`, with the back control over it; the card window; the lower panel with the
    // banner, the capture control and the camera switch. Connects the capture control to
    // takePicture(); the page connects the back control and the switch itself.
    void layOut(QWidget* header, QWidget* title, QWidget* hint, const Look& look);
    virtual SideState sideState() const = 0;
    // Shows the state model's side: the captured picture in the window, the banner, the spinner.
    void refresh();
    // Once, when the page is first shown with a size, after the engine has been configured.
    virtual void onFirstShown() {}
    void disposeCamera();

    // The engine and the newest frame, for a capture.
    const std::unique_ptr<verification_engine::CardValidation>& cardValidation() const {
        return _cardValidation;
    }
    void resetCardValidation();
    const std::optional<platform::CameraImage>& newestFrame() const { return _zeltorCameraImage; }
    // Whether a still is being taken: another tap meanwhile is ignored.
    bool isTakingPicture(const platform::CameraController& controller) const;
    // Hands the engine the newest frame, or on iOS a still taken now; there must be a frame.
    void judgeNewestFrame(platform::CameraController& controller);

private:
    class Callback;

    void initZeltorSDK();
    // On a screen too short for the lower part's own spacing, the gaps around the banner and
    // then the capture control give up height, so that the control stays inside the window.
    void fitLowerPart();

    const bool _front;
    Look _look;
    QVBoxLayout* _lowerColumn = nullptr;
    QSpacerItem* _bannerGap = nullptr;
    QSpacerItem* _belowGap = nullptr;
    CameraPage* _camera = nullptr;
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
