// The demo host's command line.
#pragma once

#include "platform/host_bridge/host_value.h"
#include "platform/platform_query.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace demo {

struct DemoOptions {
    QString configFile;  // --config: the settings message to send; empty: the default message
    bool noConfig = false;
    // --screen: the route that the default settings message opens (a capture-mode route); the
    // demo then also answers "init_channel" with the sandbox's Tarsk address and tokens.
    QString screen;
    std::map<QString, platform::HostValue> answers;  // --answer CHANNEL=JSON
    platform::OperatingSystem platform = platform::OperatingSystem::other;
    bool offscreen = false;
    QString screenshotsDir;
    std::optional<int> exitAfterMs;
    QString camera = QStringLiteral("simulated");  // --camera desktop|simulated
    // --scene values in order ("back=FILE", "front=FILE", … as the camera factory reads them).
    QStringList scenes;
    // --walk: the demo plays the customer on the whole road (road_walk.h).
    bool walk = false;
};

struct ParsedOptions {
    std::optional<DemoOptions> options;
    QString error;      // why there are no options
    bool help = false;  // --help: print helpText() and stop
};

// `arguments` without the program name.
ParsedOptions parseDemoOptions(const QStringList& arguments);
QString demoHelpText();

}  // namespace demo
