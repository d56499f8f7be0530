// A whole module on the offscreen platform against the sandbox over HTTPS, with the simulated
// camera (the demo's drawn cards on the back camera), the tests' host bridge, a chosen phone
// platform and a hand-driven clock. Input arrives as real clicks.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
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
#include "step_three/ekyc_step_three_notifier.h"
#include "test_support/sandbox_launcher.h"

namespace onboarding::testing {

class CardFlowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the module on that platform with those cameras and opens `screen`.
    void start(const QString& screen,
               platform::OperatingSystem os = platform::OperatingSystem::android,
               std::vector<platform::SimulatedCamera> cameras = defaultCameras());
    static std::vector<platform::SimulatedCamera> defaultCameras();
    // A new application registered and its first password confirmed: the session token is set.
    void signIn();

    EKycStepThreeNotifier& model() const;
    QWidget* top() const;
    QString topName() const;
    template <typename T>
    T* topAs() const {
        return qobject_cast<T*>(top());
    }
    QStringList routeNames() const;
    // Runs the event loop until the predicate holds (network answers come in real time).
    bool waitFor(const std::function<bool()>& done, int milliseconds = 8000);
    bool waitForTop(const QString& name) {
        return waitFor([&] { return topName() == name; });
    }
    // Moves the module's clock on, letting the event loop run between the steps.
    void advance(int milliseconds, int step = 50);
    void click(QWidget* widget);
    // Lets the simulated camera film (on the module clock) until the predicate holds.
    bool filmUntil(const std::function<bool()>& done, int milliseconds = 8000);

    // The text of the newest toast on the navigator, or empty; and every toast shown so far.
    QString toastText() const;
    int eventsNamed(const QString& name) const;
    // The argument text of the last event of that name.
    QString lastEventPayload(const QString& name) const;
    // The whole view at widths 390 and 320, as NAME_390.png and NAME_320.png.
    void screenshots(const QString& name);

    static QImage picture(const QString& demoScene);
    static QImage plainPicture(const QColor& colour);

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
