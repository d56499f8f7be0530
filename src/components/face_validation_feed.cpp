/*
 * Joins a camera page, its face engine and a liveness session. The camera's handlers reach the
 * engine through the page's unique_ptr rather than the engine itself, so the engine can be made,
 * replaced or reset after they are set. The config sizes the engine's screen and face window to
 * the page, and verdicts reach the session through a guarded pointer.
 */
#include "components/face_validation_feed.h"

#include <QPointer>

#include "components/camera_page.h"
#include "components/face_window.h"
#include "components/liveness_session.h"
#include "helpers/mounted.h"
#include "helpers/verification_engine_factory.h"
#include "verification_engine/src/face_validation.h"

namespace onboarding {

void feedFaceValidation(CameraPage& camera,
                        const std::unique_ptr<verification_engine::FaceValidation>& validation) {
    // This is the address of the pointer, not of the engine. It must outlive the camera's calls to
    // these handlers, which holds while it is a member of the page that owns the camera.
    const auto* engine = &validation;
    camera.setFrameHandler([engine](const platform::CameraImage& frame) {
        if (*engine) {
            (*engine)->runDetect(frame);
        }
    });
    camera.setCameraHandler([engine](const platform::CameraDescription& shown) {
        if (*engine) {
            (*engine)->changeCamera(shown);
        }
    });
}

std::shared_ptr<verification_engine::SdkConfig> faceSdkConfig(
    const QSize& page, const std::optional<platform::CameraDescription>& camera) {
    auto config = std::make_shared<verification_engine::SdkConfig>();
    fitFaceSdkConfig(*config, page);
    config->validationStep = verification_engine::ValidationStep::CARDBACK;
    // The camera the preview shows, never another: its lens and sensor orientation turn the
    // frames and set the sign of the head turn.
    if (camera) {
        config->cameraDescription = *camera;
    }
    return config;
}

void fitFaceSdkConfig(verification_engine::SdkConfig& config, const QSize& page) {
    config.screenSize = {static_cast<double>(page.width()), static_cast<double>(page.height())};
    config.maskView = faceWindow(page);
}

std::unique_ptr<verification_engine::FaceValidation> makeSessionFaceValidation(
    std::shared_ptr<verification_engine::SdkConfig> config, LivenessSession& session) {
    // QPointer becomes null if the session is deleted, and the mounted check drops verdicts that
    // arrive after the page has left the screen.
    QPointer<LivenessSession> self(&session);
    return makeFaceValidation(
        std::move(config),
        [self](const std::vector<verification_engine::Detection>&, const QImage& picture,
               bool isValid, const std::string&, const std::string&, double percent) {
            if (self && isMounted(self.data())) {
                self->onDetectionVerdict(isValid, percent, picture);
            }
        },
        [self](bool isValid, const std::string& name, const std::string&) {
            if (self && isMounted(self.data())) {
                self->onLivenessVerdict(isValid, QString::fromStdString(name));
            }
        });
}

}  // namespace onboarding
