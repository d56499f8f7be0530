// Step three's face pages in a whole module on the offscreen platform: the simulated camera on
// the tests' hand-driven clock, the sandbox over HTTPS with a confirmed session, the tests'
// host bridge and a chosen phone platform.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

#include "helpers/manual_clock.h"
#include "onboarding_module.h"
#include "platform/camera/simulated_camera.h"
#include "platform/host_bridge/fake_host_bridge.h"
#include "platform/platform_query.h"
#include "test_support/log_capture.h"
#include "test_support/sandbox_launcher.h"

namespace onboarding::testing {

class LivenessTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the module on that platform, with the given cameras, and opens `screen` with a
    // session of the sandbox (a lead whose card pictures were accepted).
    void start(platform::OperatingSystem os = platform::OperatingSystem::android,
               const QString& screen = QStringLiteral("/step_three_liveeness_instruction"));
    // Gets a session token from the sandbox as step one and its password would.
    void confirmSession();

    QWidget* top() const;
    QString topName() const;
    template <typename T>
    T* topAs() const {
        return qobject_cast<T*>(top());
    }
    // The dialog with that object name on the navigator, or null.
    QWidget* dialog(const QString& key) const;
    // The newest toast's text, or empty.
    QString toastText() const;
    QStringList eventNames() const;
    QString eventPayload(int index) const;

    // Runs the event loop until the condition holds (network answers come in real time).
    bool waitFor(const std::function<bool()>& done, int milliseconds = 10000);
    // Advances the clock in steps of `step`, letting the event loop run between them.
    void advance(int milliseconds, int step = 50);
    void click(QWidget* widget);
    // The module's view as it is, at both phone widths.
    void screenshots(const QString& name);

    static test_support::SandboxService* sandbox;
    ManualClock clock;
    test_support::LogCapture log;
    platform::FakeHostBridge bridge;
    platform::FixedPlatform platform;
    std::unique_ptr<platform::SimulatedCameraService> cameras;
    std::unique_ptr<OnboardingModule> module;
};

}  // namespace onboarding::testing
