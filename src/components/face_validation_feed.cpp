#include "components/face_validation_feed.h"

#include "components/camera_page.h"
#include "verification_engine/src/face_validation.h"

namespace onboarding {

void feedFaceValidation(CameraPage& camera,
                        const std::unique_ptr<verification_engine::FaceValidation>& validation,
                        std::function<void(const platform::CameraDescription&)> cameraChanged) {
    const auto* engine = &validation;
    camera.setFrameHandler([engine](const platform::CameraImage& frame) {
        if (*engine) {
            (*engine)->runDetect(frame);
        }
    });
    camera.setCameraHandler([engine, cameraChanged = std::move(cameraChanged)](
                                const platform::CameraDescription& shown) {
        if (*engine) {
            (*engine)->changeCamera(shown);
            if (cameraChanged) {
                cameraChanged(shown);
            }
        }
    });
}

}  // namespace onboarding
