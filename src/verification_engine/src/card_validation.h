// The card controller of a card screen: judges one picture per press of the capture button
// on the UI loop and ends every check in exactly one takePicture call.
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QString>

#include "platform/camera/camera_frame.h"
#include "verification_engine/src/ai_service/card_liveness.h"
#include "verification_engine/src/callback/card_validation_callback.h"
#include "verification_engine/src/utils/engine_environment.h"
#include "verification_engine/src/utils/sdk_config.h"

namespace verification_engine {

class CardValidation {
public:
    // `config` is kept, not copied: changeCamera writes into it.
    CardValidation(const EngineEnvironment& env, std::shared_ptr<SdkConfig> config,
                   std::shared_ptr<CardValidationCallBack> callBack);

    // A camera frame: converted, turned upright on Android, cut to the capture window.
    void detect(const platform::CameraImage& frame);
    // A JPEG photo the camera wrote: decoded, turned by its EXIF orientation, cut to the window.
    void detectFromFile(const QString& path);
    // A picture already cut to the capture window, or a null image.
    void detectImage(const QImage& image);
    void changeCamera(const platform::CameraDescription& camera);

    // Whether `result` is accepted for the screen's card side.
    bool validation(CardValidationClass result) const;

    // The picture under the capture window of a frame (turned upright on Android) or of a
    // JPEG photo; a null image when there is none. Raise on frames or photos that are broken.
    static QImage windowOfFrame(const platform::CameraImage& frame, const SdkConfig& config,
                                const platform::PlatformQuery& platform);
    static QImage windowOfPhoto(const QByteArray& jpeg, const SdkConfig& config);

private:
    void report(const QImage& image, std::optional<CardValidationClass> result, bool isValid);

    EngineEnvironment _env;
    std::shared_ptr<CardValidationCallBack> _validationCallBack;
    CardLiveness _cardLiveness;
    std::shared_ptr<SdkConfig> _sdkConfig;
};

// The card verdict for `scores` on a screen asking for `step`: the highest score's class,
// with a valid card of the other side turned into invalid_SIDE. None for an empty list.
struct CardVerdict {
    CardValidationClass result;
    bool isValid;
};
std::optional<CardVerdict> cardVerdict(const std::vector<float>& scores, ValidationStep step);

}  // namespace verification_engine
