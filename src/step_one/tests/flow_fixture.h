// A whole module on the offscreen platform against the sandbox over HTTPS, with the tests' host
// bridge, a chosen phone platform and a hand-driven clock; input arrives as real clicks and as
// the committed text of a phone keyboard.
#pragma once

#include <QString>

#include "helpers/deployment_settings.h"
#include "platform/platform_query.h"
#include "test_support/road/module_test.h"

namespace onboarding::testing {

class FlowTest : public ModuleTest {
protected:
    // The password screen's back button is pressed while it is hidden (isVisible() is false).
    FlowTest() : ModuleTest(AfterInput::pendingEvents, Clicks::onHiddenToo) {}

    // Starts the module and sends the settings that open `screen`.
    void start(platform::OperatingSystem os = platform::OperatingSystem::android,
               const QString& screen = QStringLiteral("/step_one"),
               const QString& extraSettings = {});
    // As `start`, with the service reached through those settings.
    void startWith(const DeploymentSettings& settings,
                   platform::OperatingSystem os = platform::OperatingSystem::android,
                   const QString& screen = QStringLiteral("/step_one"),
                   const QString& extraSettings = {});

    // The view as it is, as NAME.png in the program's screenshot folder.
    void saveScreenshot(const QString& name) const;
};

}  // namespace onboarding::testing
