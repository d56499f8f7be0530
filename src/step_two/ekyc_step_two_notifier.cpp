#include "step_two/ekyc_step_two_notifier.h"

#include "ekyc_otp/last_step_routes.h"
#include "helpers/console_log.h"
#include "helpers/navigator_helper.h"

namespace onboarding {

void EKycStepTwoNotifier::clearData() {}

void EKycStepTwoNotifier::navigateStep(QWidget* context) {
    clearData();
    consoleLog(QStringLiteral("Last step: ") + _lastStep);
    if (const std::optional<QString> route = routeAfterStepTwo(_lastStep)) {
        NavigatorHelper::pushNamed(context, *route);
    }
}

}  // namespace onboarding
