// What the capture mode's two card screens share: the live preview behind a dark overlay with
// a card window, the title and instruction in the host's language, the red banner, the capture
// control (a spinner while an upload runs) and the camera switch. An accepted card goes to the
// side's upload; a refused one to the banner. The front screen adds the "init_channel" settings
// exchange and leaves for the waiting screen; the back screen goes back to a new front screen.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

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

class CaptureCardPage : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMaskX = 16;
    static constexpr double kMaskY = 210;
    static constexpr double kMaskHeight = 228;
    static constexpr int kHeaderHeight = 200;
    static inline const QColor kOverlay{0, 0, 0, 0xCC};

    ~CaptureCardPage() override;

    bool isFront() const { return _front; }
    const std::vector<platform::CameraDescription>& cameras() const { return _cameras; }
    CameraPage* camera() const { return _camera; }
    CaptureControl* captureControl() const { return _capture; }
    QPushButton* switchCameraButton() const { return _switch; }
    QPushButton* backButton() const { return _back; }
    CaptureErrorBanner* banner() const { return _banner; }
    CardCaptureFrame* frame() const { return _frame; }
    QLabel* title() const { return _title; }
    QLabel* instruction() const { return _instruction; }
    bool hasFrame() const { return _zeltorCameraImage.has_value(); }
    const std::shared_ptr<verification_engine::SdkConfig>& sdkConfig() const { return _sdkConfig; }

    void takePicture();
    void onVerdict(const QImage& picture,
                   std::optional<verification_engine::CardValidationClass> result, bool accepted);
    virtual void onBackPressed() = 0;

protected:
    CaptureCardPage(bool front, std::vector<platform::CameraDescription> cameras, QWidget* parent);

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    // Whether a capture may start now; the front screen holds it until its settings are in.
    virtual bool readyToCapture() { return true; }
    void disposeCamera();
    void refresh();
    // Leaves for the waiting screen: on iOS after the host's answer to "close" (or its failure
    // or silence), elsewhere after dismissing the module's view at once. Once only.
    void leaveToWaitingScreen();

private:
    class Callback;

    void build();
    void initZeltorSDK();

    const bool _front;
    const std::vector<platform::CameraDescription> _cameras;
    CameraPage* _camera = nullptr;
    QPushButton* _back = nullptr;
    QLabel* _title = nullptr;
    QLabel* _instruction = nullptr;
    CardCaptureFrame* _frame = nullptr;
    CaptureErrorBanner* _banner = nullptr;
    CaptureControl* _capture = nullptr;
    QPushButton* _switch = nullptr;
    std::shared_ptr<verification_engine::SdkConfig> _sdkConfig;
    std::unique_ptr<verification_engine::CardValidation> _cardValidation;
    std::optional<platform::CameraImage> _zeltorCameraImage;
    bool _isSdkInitialized = false;
    bool _takingPicture = false;
    bool _leaving = false;
};

}  // namespace onboarding
