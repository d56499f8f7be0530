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
#include <vector>

#include "platform/camera/simulated_camera.h"
#include "platform/platform_query.h"
#include "test_support/road/module_test.h"

namespace onboarding::testing {

class RoadTest : public ModuleTest {
protected:
    RoadTest() : ModuleTest(AfterInput::settled) {}

    void TearDown() override;

    // The module on that platform with those cameras, shown at a phone's size, and the host's
    // settings message naming `screen` (plus `extraSettings`, members starting with a comma).
    void start(platform::OperatingSystem os = platform::OperatingSystem::android,
               const QString& screen = QStringLiteral("/step_one"),
               const QString& extraSettings = {},
               std::vector<platform::SimulatedCamera> cameras = defaultCameras());
    // The drawn card's front on the back camera, the passing face on the front camera.
    static std::vector<platform::SimulatedCamera> defaultCameras();

    // Clicks the link of a rich-text label where the label shows it (found by hovering, as
    // the label reports the link under the mouse); false when the label shows no such link.
    bool clickLink(QLabel* label, const QString& link);

    // Every toast shown since the start, in order.
    const QStringList& toasts() const { return _toasts; }

    // The whole view at widths 390 and 320 (NAME_390.png, NAME_320.png in the build's
    // screenshot folder), and a scrolling page's whole column below the fold as NAME_W_page.png.
    void screenshots(const QString& name);

private:
    QStringList _toasts;
    QPointer<QWidget> _lastToast;
};

}  // namespace onboarding::testing
