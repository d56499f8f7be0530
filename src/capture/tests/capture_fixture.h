// A whole module on the offscreen platform against the sandbox's Tarsk service over HTTPS, with
// the simulated camera (the demo's drawn cards on the back camera), the tests' host bridge, a
// chosen phone platform and a hand-driven clock. Input arrives as real clicks.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/host_bridge/fake_host_bridge.h"
#include "platform/platform_query.h"
#include "test_support/road/module_test.h"

namespace onboarding::testing {

class CaptureTest : public ModuleTest {
protected:
    // Starts the module and sends a settings message for `screen` with `extra` members
    // (JSON object members without braces, e.g. R"("language":"en")"); with no `screen` the
    // module stays on its waiting screen. The cameras film the card unless others are given.
    void start(const QString& screen,
               platform::OperatingSystem os = platform::OperatingSystem::android,
               const QString& extra = {},
               std::optional<std::vector<platform::SimulatedCamera>> cameras = {});
    // The host's settings message for `screen`, to a module that runs.
    void sendSettings(const QString& screen, const QString& extra = {});

    // The "init_channel" answer that names the sandbox's Tarsk service.
    QString sandboxSettings() const;
    bool answerInitChannel(const platform::HostAnswer& answer);
    std::vector<platform::FakeHostBridge::RecordedCall> closeCaptureCalls() const;
    // Answers the newest "close_capture" message; false when there is none to answer.
    bool answerLastMessage(const platform::HostAnswer& answer);

    // The texts of the toasts shown so far (a text again only after another one).
    QStringList toasts;
    // The text of every toast shown so far, repeats included.
    QStringList everyToast;
};

}  // namespace onboarding::testing
