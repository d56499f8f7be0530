// A whole module on the offscreen platform against the sandbox's Tarsk service over HTTPS, with
// the simulated camera (the demo's drawn cards on the back camera), the tests' host bridge, a
// chosen phone platform and a hand-driven clock. Input arrives as real clicks.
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
#include "platform/url_opener/recording_url_opener.h"
#include "test_support/sandbox_launcher.h"

namespace onboarding::testing {

class CaptureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the module and sends a settings message for `screen` with `extra` members
    // (JSON object members without braces, e.g. R"("language":"en")").
    void start(const QString& screen,
               platform::OperatingSystem os = platform::OperatingSystem::android,
               const QString& extra = {});
    static std::vector<platform::SimulatedCamera> defaultCameras();

    // The "init_channel" answer that names the sandbox's Tarsk service.
    QString sandboxSettings() const;
    bool answerInitChannel(const platform::HostAnswer& answer);

    QWidget* top() const;
    QString topName() const;
    template <typename T>
    T* topAs() const {
        return qobject_cast<T*>(top());
    }
    QStringList routeNames() const;
    bool waitFor(const std::function<bool()>& done, int milliseconds = 8000);
    void advance(int milliseconds, int step = 50);
    void click(QWidget* widget);
    bool filmUntil(const std::function<bool()>& done, int milliseconds = 8000);
    QString toastText() const;
    std::vector<platform::FakeHostBridge::RecordedCall> closeCaptureCalls() const;
    void screenshots(const QString& name);
    QString logText() const { return log.join(QLatin1Char('\n')); }

    static test_support::SandboxService* sandbox;
    ManualClock clock;
    platform::FakeHostBridge bridge;
    platform::FixedPlatform platform;
    platform::RecordingUrlOpener urlOpener;
    std::unique_ptr<platform::SimulatedCameraService> cameraService;
    std::unique_ptr<OnboardingModule> module;
    QStringList log;
    QStringList toasts;
};

}  // namespace onboarding::testing
