/*
 * Hands the tapped picture to card validation: elsewhere the given newest frame is judged at once,
 * while iOS sets the busy flag, takes a still, and judges its file in a callback that acts only
 * while the page stands.
 */
#include "step_three/card_shot.h"

#include <QPointer>

#include "helpers/mounted.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "verification_engine/src/card_validation.h"

namespace onboarding {

void judgeCardShot(QWidget* page, platform::CameraController& controller,
                   const std::unique_ptr<verification_engine::CardValidation>& validation,
                   const platform::CameraImage& newestFrame, bool& takingPicture) {
    if (!PlatformServices::current().isIOS()) {
        validation->detect(newestFrame);
        return;
    }
    takingPicture = true;
    QPointer<QWidget> self(page);
    // Pointers to the page's members, as the callback runs after this call returns.
    const auto* judging = &validation;
    bool* taking = &takingPicture;
    controller.takePicture([self, judging, taking](platform::CameraFileResult result) {
        if (!self || !isMounted(self)) {
            return;
        }
        *taking = false;
        if (result.error) {
            ToastHelper::showError(self, QStringLiteral("Error occured while taking picture: ") +
                                             result.error->text());
            return;
        }
        // The validation may be gone by now.
        if (*judging) {
            (*judging)->detectFromFile(result.path);
        }
    });
}

}  // namespace onboarding
