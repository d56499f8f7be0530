// A whole module on the offscreen platform against the sandbox over HTTPS, with the tests' host
// bridge, a chosen phone platform and a hand-driven clock; input arrives as real clicks and as
// the committed text of a phone keyboard.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "helpers/manual_clock.h"
#include "onboarding_module.h"
#include "platform/host_bridge/fake_host_bridge.h"
#include "platform/platform_query.h"
#include "platform/url_opener/recording_url_opener.h"
#include "test_support/sandbox_launcher.h"

namespace onboarding::testing {

class FlowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the module and sends the settings that open `screen`.
    void start(platform::OperatingSystem os = platform::OperatingSystem::android,
               const QString& screen = QStringLiteral("/step_one"),
               const QString& extraSettings = {});

    QWidget* top() const;
    QString topName() const;
    template <typename T>
    T* topAs() const {
        return qobject_cast<T*>(top());
    }
    // Runs the event loop until the predicate holds (network answers come in real time).
    bool waitFor(const std::function<bool()>& done, int milliseconds = 5000);
    bool waitForTop(const QString& name) {
        return waitFor([&] { return topName() == name; });
    }

    void click(QWidget* widget);
    // Each character as the committed text of a phone keyboard, into the focused widget.
    void type(const QString& text);
    void clickAndType(QWidget* field, const QString& text);

    // Step one filled in and sent; true once the first one-time-password screen is up.
    bool registerWith(const QString& phone, const QString& pid);
    // The code typed into the six boxes and confirmed.
    void confirmOtp(const QString& code);

    // The text of the newest toast on the navigator, or empty.
    QString toastText() const;
    int eventsNamed(const QString& name) const;
    void saveScreenshot(const QString& name) const;

    static test_support::SandboxService* sandbox;
    ManualClock clock;
    platform::FakeHostBridge bridge;
    platform::FixedPlatform platform;
    platform::RecordingUrlOpener urlOpener;
    std::unique_ptr<OnboardingModule> module;
    QStringList log;
};

}  // namespace onboarding::testing
