// Step three's face pages in a whole module on the offscreen platform: the simulated camera on
// the tests' hand-driven clock, the sandbox over HTTPS with a confirmed session, the tests'
// host bridge and a chosen phone platform.
#pragma once

#include <QString>

#include "platform/platform_query.h"
#include "test_support/road/module_test.h"

namespace onboarding::testing {

class LivenessTest : public ModuleTest {
protected:
    LivenessTest() : ModuleTest(AfterInput::settled) {}

    // Starts the module on that platform, with the given cameras, and opens `screen` with a
    // session of the sandbox (a lead whose card pictures were accepted).
    void start(platform::OperatingSystem os = platform::OperatingSystem::android,
               const QString& screen = QStringLiteral("/step_three_liveeness_instruction"));
    // Gets a session token from the sandbox as step one and its password would.
    void confirmSession();

    // The module's view as it is, at both phone widths.
    void screenshots(const QString& name);
};

}  // namespace onboarding::testing
