// How a face page feeds the engine from its camera: every filmed frame is judged, and the engine
// is told of each camera the preview changes to, so that it judges with the camera shown. Both
// wait for the engine: before it is made (or after it has gone) frames and changes pass by. The
// engine itself is made on the page's first layout, configured for the page's size and the
// camera its preview shows, and hands its verdicts to the page's session.
#pragma once

#include <QSize>
#include <memory>
#include <optional>

#include "platform/camera/camera_frame.h"
#include "verification_engine/src/utils/sdk_config.h"

namespace verification_engine {
class FaceValidation;
}

namespace onboarding {

class CameraPage;
class LivenessSession;

// `validation` is a member of the page that owns `camera`.
void feedFaceValidation(CameraPage& camera,
                        const std::unique_ptr<verification_engine::FaceValidation>& validation);

// The engine's configuration for a face page of that size filming with `camera`: the page's face
// window (`faceWindow`), the face step.
std::shared_ptr<verification_engine::SdkConfig> faceSdkConfig(
    const QSize& page, const std::optional<platform::CameraDescription>& camera);
// The same configuration fitted to the page's new size.
void fitFaceSdkConfig(verification_engine::SdkConfig& config, const QSize& page);

// The engine of a face page, keeping `config`; its verdicts reach `session` while the session's
// page is mounted.
std::unique_ptr<verification_engine::FaceValidation> makeSessionFaceValidation(
    std::shared_ptr<verification_engine::SdkConfig> config, LivenessSession& session);

}  // namespace onboarding
