// A whole module on the offscreen platform, as a customer meets it: the sandbox over HTTPS (one
// process for the whole test suite, reset before each test), the simulated cameras filming on
// the tests' hand-driven clock (the drawn card's front on the back camera, the portrait's
// passing face on the front one), the tests' host bridge, a chosen phone platform, and the
// module's log captured. Input arrives as real clicks and as the committed text of a phone
// keyboard.
//
//   class MyRoad : public onboarding::testing::RoadTest {};
//   TEST_F(MyRoad, …) {
//       start(platform::OperatingSystem::ios);           // "/step_one"
//       ASSERT_TRUE(registerWith("0912000111", "079300000001"));
//       confirmOtp("123456");
//       ...
//   }
//
// Network answers come in real time, so the waits poll the event loop; the clock moves only
// when a test says so (advance, filmUntil). A program that uses it compiles road_fixture.cpp
// among its sources and links the module (as whole_road_tests does in src/tests/).
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "helpers/manual_clock.h"
#include "onboarding_module.h"
#include "platform/camera/simulated_camera.h"
#include "platform/host_bridge/fake_host_bridge.h"
#include "platform/platform_query.h"
#include "platform/url_opener/recording_url_opener.h"
#include "test_support/log_capture.h"
#include "test_support/sandbox_launcher.h"

namespace onboarding::testing {

class RoadTest : public ::testing::Test {
protected:
    static inline const QString kBackCamera = QStringLiteral("simulated-back");
    static inline const QString kFrontCamera = QStringLiteral("simulated-front");

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The module on that platform with those cameras, shown at a phone's size, and the host's
    // settings message naming `screen` (plus `extraSettings`, members starting with a comma).
    void start(platform::OperatingSystem os = platform::OperatingSystem::android,
               const QString& screen = QStringLiteral("/step_one"),
               const QString& extraSettings = {},
               std::vector<platform::SimulatedCamera> cameras = defaultCameras());
    // The drawn card's front on the back camera, the passing face on the front camera.
    static std::vector<platform::SimulatedCamera> defaultCameras();
    static QString portrait();
    static platform::SimulatedScene cardScene(const QString& demoFile);

    // The topmost page (under any toast or dialog), its requested route name, and the names of
    // every page on the navigator, bottom first.
    QWidget* top() const;
    QString topName() const;
    template <typename T>
    T* topAs() const {
        return qobject_cast<T*>(top());
    }
    QStringList routeNames() const;
    // The dialog (or any route's widget) with that object name, or null.
    QWidget* dialog(const QString& key) const;
    // The topmost route's widget, dialogs included.
    QWidget* topmost() const;

    // Runs the event loop until the condition holds or the real time is up.
    bool waitFor(const std::function<bool()>& done, int milliseconds = 10000);
    bool waitForTop(const QString& name, int milliseconds = 10000) {
        return waitFor([&] { return topName() == name; }, milliseconds);
    }
    // Moves the clock on in steps, letting the event loop run between them.
    void advance(int milliseconds, int step = 50);
    // Lets the cameras film (40 ms of clock a round) until the condition holds.
    bool filmUntil(const std::function<bool()>& done, int milliseconds = 10000);

    // A real press and release at the widget's centre; the widget must be visible.
    void click(QWidget* widget);
    // Each character as the committed text of a phone keyboard, into the focused widget.
    void type(const QString& text);
    void clickAndType(QWidget* field, const QString& text);
    // Takes the keyboard focus away, as a tap outside the field does.
    void leaveField();
    // Clicks the link of a rich-text label where the label shows it (found by hovering, as
    // the label reports the link under the mouse); false when the label shows no such link.
    bool clickLink(QLabel* label, const QString& link);

    // Step one filled in and sent; true once the first one-time-password screen is up.
    bool registerWith(const QString& phone, const QString& pid);
    // The code typed into the six boxes and confirmed, on the password screen on top.
    void confirmOtp(const QString& code);
    // A session token from the sandbox as step one and its password would give it, without
    // the screens (for tests that open a later page directly).
    void signIn(const QString& phone = QStringLiteral("0909111222"),
                const QString& pid = QStringLiteral("079123456789"));

    // The newest toast's text, or empty; every toast shown since the start, in order.
    QString toastText() const;
    const QStringList& toasts() const { return _toasts; }
    QStringList eventNames() const;
    int eventsNamed(const QString& name) const;
    QString lastEventPayload(const QString& name) const;

    // The whole view at widths 390 and 320 (NAME_390.png, NAME_320.png in the build's
    // screenshot folder), and a scrolling page's whole column below the fold as NAME_W_page.png.
    void screenshots(const QString& name);

    static test_support::SandboxService* sandbox;
    ManualClock clock;
    test_support::LogCapture log;
    platform::FakeHostBridge bridge;
    platform::FixedPlatform platform;
    platform::RecordingUrlOpener urlOpener;
    std::unique_ptr<platform::SimulatedCameraService> cameraService;
    std::unique_ptr<OnboardingModule> module;

private:
    QStringList _toasts;
    QPointer<QWidget> _lastToast;
};

}  // namespace onboarding::testing
