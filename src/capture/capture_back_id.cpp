/*
 * Back-of-card capture page built on the shared card page, with the front flag set to false. A
 * back press releases the camera and resets the back model's loading state, captured flag and
 * error message. It then replaces this page with the front-capture route.
 */
#include "capture/capture_back_id.h"

#include "app/route_names.h"
#include "app/state_models.h"
#include "capture/capture_back_id_notifier.h"
#include "helpers/console_log.h"
#include "helpers/navigator_helper.h"

namespace onboarding {

CaptureBackID::CaptureBackID(std::vector<platform::CameraDescription> cameras, QWidget* parent)
    : CaptureCardPage(false, std::move(cameras), parent) {
    setObjectName(QStringLiteral("capture_back_id"));
    consoleLog(QStringLiteral("===> INIT STATE CAPTURE BACK ID"));
}

void CaptureBackID::onBackPressed() {
    // When beginBackAction refuses, nothing is reset and the page stays.
    if (!beginBackAction()) {
        return;
    }
    // The camera is released before the replacement route builds the front page's camera.
    disposeCamera();
    auto& model = StateModels::of<CaptureBackIDNotifier>();
    model.setIsLoading(false);
    model.setIsCapturedBackImage();
    model.setCaptureBackCameraErrorMessage(QString());
    NavigatorHelper::pushReplacementNamed(this, routes::kCaptureFrontId);
}

}  // namespace onboarding
