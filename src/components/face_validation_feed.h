// How a face page feeds the engine from its camera: every filmed frame is judged, and the engine
// is told of each camera the preview changes to, so that it judges with the camera shown. Both
// wait for the engine: before it is made (or after it has gone) frames and changes pass by.
#pragma once

#include <functional>
#include <memory>

#include "platform/camera/camera_frame.h"

namespace verification_engine {
class FaceValidation;
}

namespace onboarding {

class CameraPage;

// `validation` is a member of the page that owns `camera`. `cameraChanged` runs after the
// engine has been told of a new camera.
void feedFaceValidation(CameraPage& camera,
                        const std::unique_ptr<verification_engine::FaceValidation>& validation,
                        std::function<void(const platform::CameraDescription&)> cameraChanged = {});

}  // namespace onboarding
