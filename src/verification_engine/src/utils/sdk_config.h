// The configuration a capture screen hands to one controller. The controller keeps the very
// object it was given (so changeCamera writes into it); requests to a worker carry copies.
#pragma once

#include <string>

#include "platform/camera/camera_frame.h"
#include "verification_engine/src/utils/mask_view.h"

namespace verification_engine {

struct ScreenSize {
    double width = 0.0;
    double height = 0.0;
};

enum class ValidationStep { CARDFRONT, CARDBACK };

// "ValidationStep.CARDFRONT" and "ValidationStep.CARDBACK".
std::string toString(ValidationStep step);

struct SdkConfig {
    ScreenSize screenSize;
    MaskView maskView;
    ValidationStep validationStep = ValidationStep::CARDFRONT;
    platform::CameraDescription cameraDescription;
};

}  // namespace verification_engine
