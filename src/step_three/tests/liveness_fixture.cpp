/*
 * Builds a whole onboarding module for the liveness tests and drives it to a chosen page. start
 * sets the phone platform, keeps any camera service the test installed beforehand, shows the view
 * offscreen at 390×844, configures the module for /step_one, signs in through the sandbox and then
 * pushes the wanted screen. screenshots saves the view at two widths and then restores the first
 * width.
 */
#include "step_three/tests/liveness_fixture.h"

#include "helpers/navigator_helper.h"
#include "test_support/road/sign_in.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {

void LivenessTest::start(platform::OperatingSystem os, const QString& screen) {
    platform.setOperatingSystem(os);
    // A test that needs other cameras sets cameraService before calling start; a new one is made
    // here only when none is set.
    if (!cameraService) {
        platform::SimulatedCameraOptions options;
        options.operatingSystem = os;
        cameraService = std::make_unique<platform::SimulatedCameraService>(options);
    }
    DeploymentSettings settings = sandboxDeployment();
    settings.supportHotline = QStringLiteral("1900 1234");
    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platform, cameraService.get()}, settings);
    test_support::showOffscreen(module->view(), {390, 844});
    bridge.setAutoAnswer(QStringLiteral("event"), platform::HostAnswer::success({}));
    bridge.callModule(
        QStringLiteral("config"), QStringLiteral("set_config"),
        QStringLiteral(R"({"screen_id":"/step_one","env":"dev","partner_code":"PN01"})"));
    test_support::settle();
    confirmSession();
    // set_config has already opened /step_one, so only a different screen is pushed on top of it.
    if (screen != QStringLiteral("/step_one")) {
        NavigatorHelper::pushNamed(top(), screen);
        test_support::settle();
    }
}

void LivenessTest::confirmSession() {
    ASSERT_NO_FATAL_FAILURE(signInThroughTheService(
        top(), QStringLiteral("0912345678"),
        test_support::SandboxService::pidResumingAt(QStringLiteral("3-2"))));
}

void LivenessTest::screenshots(const QString& name) {
    for (const int width : {390, 320}) {
        module->view()->resize(width, 844);
        test_support::settle();
        EXPECT_FALSE(test_support::saveScreenshot(
                         module->view(), QStringLiteral("liveness_%1_%2").arg(name).arg(width))
                         .isEmpty());
    }
    module->view()->resize(390, 844);
    test_support::settle();
}

}  // namespace onboarding::testing
