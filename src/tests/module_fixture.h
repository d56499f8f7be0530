// A running module on the tests' doubles, shown offscreen in a phone-sized view.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/app_shell.h"
#include "app/navigator.h"
#include "foundation_fixture.h"
#include "onboarding_module.h"
#include "platform/camera/camera_test_double.h"
#include "platform/host_bridge/fake_host_bridge.h"
#include "platform/url_opener/recording_url_opener.h"
#include "test_support/log_capture.h"
#include "test_support/widget_helpers.h"

namespace onboarding {

// The module is built in start(), not in SetUp, so a test can first change the doubles (camera
// list, list errors, operating system) that the module reads as it starts.
class ModuleTest : public FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        cameraService.cameras = {{"back", platform::CameraLensDirection::back, 90},
                                 {"front", platform::CameraLensDirection::front, 270}};
    }
    // The module goes first, then pending events are run, so whatever it queued while going
    // finishes before the run-wide records are reset.
    void TearDown() override {
        module.reset();
        test_support::settle();
        FoundationTest::TearDown();
    }

    void start() {
        module = std::make_unique<OnboardingModule>(
            OnboardingServices{&bridge, &platformQuery, &cameraService, &urlOpener});
        test_support::showOffscreen(module->view());
    }
    // The navigator is reached through the AppShell that owns the module's view.
    Navigator* navigator() const { return AppShell::of(module->view())->navigator(); }
    QWidget* top() const { return navigator()->topRoute()->widget(); }
    QString topName() const { return module->topRouteName(); }

    // Pending events are run before returning, so any route change the message caused is on screen
    // when the caller checks.
    std::optional<platform::HostAnswer> sendConfig(const platform::HostValue& argument) {
        auto answer = bridge.callModule("config", "set_config", argument);
        test_support::settle();
        return answer;
    }
    void openStepOne() {
        ASSERT_TRUE(sendConfig(R"({"screen_id":"/step_one"})")->isSuccess());
        ASSERT_EQ(topName(), "/step_one");
    }

    // Members are destroyed in reverse order, so the module goes before the doubles it was given,
    // and the log capture, declared first, outlives them all.
    test_support::LogCapture log;
    platform::FakeHostBridge bridge;
    platform::FixedPlatform platformQuery;
    platform::TestCameraService cameraService;
    platform::RecordingUrlOpener urlOpener;
    std::unique_ptr<OnboardingModule> module;
};

}  // namespace onboarding
