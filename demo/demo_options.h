// The demo host's command line, read by QCommandLineParser: a value follows its option as the
// next argument or after "=" ("--size=320,568"), "--" ends the options, and an argument that is
// no option is refused. The help and every refusal are texts for standard error: standard output
// carries the host protocol alone.
#pragma once

#include "platform/host_bridge/host_value.h"
#include "platform/platform_query.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

namespace demo {

// The window is a phone screen held upright, in logical units: the default and the sizes that
// --size takes, from the smallest phone screens the module is laid out for to the largest.
inline constexpr QSize kDefaultPhoneSize{390, 844};
inline constexpr QSize kSmallestPhoneSize{320, 568};
inline constexpr QSize kLargestPhoneSize{430, 932};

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
    // --size W,H: the window's size; the simulated camera's own scenes are laid out for it.
    QSize windowSize = kDefaultPhoneSize;
};

struct ParsedOptions {
    std::optional<DemoOptions> options;
    QString error;      // why there are no options
    bool help = false;  // --help or -h: print demoHelpText() and stop
};

// `arguments` without the program name.
ParsedOptions parseDemoOptions(const QStringList& arguments);
QString demoHelpText();

}  // namespace demo
