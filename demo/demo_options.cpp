/*
 * Reads the demo's command line into DemoOptions. One table of DemoOption entries both registers
 * every option with QCommandLineParser and carries the function that applies its value, so parsing
 * and demoHelpText() come from the same list. parseDemoOptions first lets the parser refuse what
 * it cannot place, then walks the given option names in the order they appear, hands each
 * occurrence its own value, and stops at the first refusal, at --help, or at a conflict between
 * options. ParsedOptions holds options only when there is no error and no help request.
 */
#include "demo/demo_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "platform/host_bridge/host_value_json.h"

namespace demo {

namespace {

// "NAME=VALUE" with a non-empty name.
bool splitPair(const QString& text, QString& name, QString& value) {
    // Only the first '=' splits, so "c=a=b" gives the name "c" and the value "a=b"; the value may
    // be empty ("c=").
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    // Covers both no '=' at all (-1) and a leading '=' (0), so "=1" is refused for its empty name.
    if (equals <= 0) {
        return false;
    }
    name = text.left(equals);
    value = text.mid(equals + 1);
    return true;
}

// "W,H" of a phone screen held upright, within the sizes the module is laid out for.
bool parsePhoneSize(const QString& text, QSize& size) {
    // "390,844" gives two parts; "390" or "390,844,1" is refused.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) {
        return false;
    }
    bool widthOk = false, heightOk = false;
    // The trimming lets "390, 844" through; a failed toInt sets its flag false. The size is
    // written before the bounds check, so a refused value still changes it, which is harmless
    // because parseDemoOptions returns no options on any error.
    size = QSize(parts[0].trimmed().toInt(&widthOk), parts[1].trimmed().toInt(&heightOk));
    return widthOk && heightOk && size.width() >= kSmallestPhoneSize.width() &&
           size.width() <= kLargestPhoneSize.width() &&
           size.height() >= kSmallestPhoneSize.height() &&
           size.height() <= kLargestPhoneSize.height();
}

// What an option does to the options given its value (empty for a switch): nothing to say, or
// why the value will not do.
using Apply = std::function<QString(DemoOptions&, const QString& value)>;

// An entry whose apply is empty is what parseDemoOptions reads as a request for help.
struct DemoOption {
    // Its names, its value's name and its help, one line of the help's text a line.
    QCommandLineOption option;
    Apply apply;  // none for --help
};

// A switch given twice stays true; nothing resets it.
DemoOption demoSwitch(const QString& name, const QString& help, bool DemoOptions::*field) {
    return {QCommandLineOption(name, help), [field](DemoOptions& options, const QString&) {
                options.*field = true;
                return QString();
            }};
}

DemoOption demoValue(const QString& name, const QString& valueName, const QString& help,
                     Apply apply) {
    return {QCommandLineOption(name, help, valueName), std::move(apply)};
}

// Each occurrence overwrites the field, so "--config a --config b" ends with "b".
DemoOption demoText(const QString& name, const QString& valueName, const QString& help,
                    QString DemoOptions::*field) {
    return demoValue(name, valueName, help, [field](DemoOptions& options, const QString& value) {
        options.*field = value;
        return QString();
    });
}

QString applyScreen(DemoOptions& options, const QString& route) {
    // An empty route fails this test as well.
    if (!route.startsWith(QLatin1Char('/'))) {
        return QStringLiteral("--screen takes a route such as /capture_front_id, not ") + route;
    }
    options.screen = route;
    return {};
}

QString applyAnswer(DemoOptions& options, const QString& value) {
    QString channel, json;
    // Everything before the first '=' is the channel, so the JSON itself may hold '='.
    if (!splitPair(value, channel, json)) {
        return QStringLiteral("--answer takes CHANNEL=JSON, not ") + value;
    }
    auto decoded = platform::hostValueFromJsonText(json.toUtf8());
    if (!decoded.value) {
        return QStringLiteral("--answer %1: the value is %2").arg(channel, decoded.error);
    }
    // A later --answer for the same channel replaces the earlier one.
    options.answers.insert_or_assign(channel, std::move(*decoded.value));
    return {};
}

QString applyPlatform(DemoOptions& options, const QString& value) {
    // Only these exact lowercase words match; without --platform the default `other` stays.
    if (value == QLatin1String("ios")) {
        options.platform = platform::OperatingSystem::ios;
    } else if (value == QLatin1String("android")) {
        options.platform = platform::OperatingSystem::android;
    } else {
        return QStringLiteral("--platform takes ios or android, not ") + value;
    }
    return {};
}

QString applyCamera(DemoOptions& options, const QString& value) {
    // The value is kept as text and compared later by makeCamera and conflicts().
    if (value != QLatin1String("desktop") && value != QLatin1String("simulated")) {
        return QStringLiteral("--camera takes desktop or simulated, not ") + value;
    }
    options.camera = value;
    return {};
}

QString applySize(DemoOptions& options, const QString& value) {
    // For example "300,600" parses but is narrower than 320 and is refused with the full range in
    // the message.
    if (!parsePhoneSize(value, options.windowSize)) {
        return QStringLiteral(
                   "--size takes a phone screen held upright, WIDTH,HEIGHT from %1,%2 to %3,%4, "
                   "not %5")
            .arg(kSmallestPhoneSize.width())
            .arg(kSmallestPhoneSize.height())
            .arg(kLargestPhoneSize.width())
            .arg(kLargestPhoneSize.height())
            .arg(value);
    }
    return {};
}

QString applyExitAfter(DemoOptions& options, const QString& value) {
    bool ok = false;
    // toInt refuses signs of other text and values beyond int; 0 is accepted.
    const int ms = value.toInt(&ok);
    if (!ok || ms < 0) {
        return QStringLiteral("--exit-after takes milliseconds, not ") + value;
    }
    options.exitAfterMs = ms;
    return {};
}

// Every option, in the order the help lists them.
const std::vector<DemoOption> kDemoOptions = {
    demoText(QStringLiteral("config"), QStringLiteral("FILE"),
             QStringLiteral("send this settings message (a JSON object) on\n"
                            "\"config\"/\"set_config\" when the waiting screen is up\n"
                            "(call id 0); without it a default message opens\n"
                            "\"/step_one\" against the sandbox"),
             &DemoOptions::configFile),
    demoSwitch(QStringLiteral("no-config"), QStringLiteral("send no settings message"),
               &DemoOptions::noConfig),
    demoValue(QStringLiteral("screen"), QStringLiteral("ROUTE"),
              QStringLiteral("the default message opens ROUTE (\"/capture_front_id\",\n"
                             "\"/capture_liveness\") with the sandbox's Tarsk address and\n"
                             "tokens, and \"init_channel\" is answered with them"),
              applyScreen),
    demoValue(QStringLiteral("answer"), QStringLiteral("CHANNEL=JSON"),
              QStringLiteral("answer every call on CHANNEL at once with that value"), applyAnswer),
    demoValue(QStringLiteral("platform"), QStringLiteral("ios|android"),
              QStringLiteral("the platform the module believes it runs on; the\n"
                             "cameras film as its cameras do (default: neither,\n"
                             "upright frames)"),
              applyPlatform),
    demoValue(QStringLiteral("camera"), QStringLiteral("desktop|simulated"),
              QStringLiteral("the camera service (default simulated)"), applyCamera),
    // The camera factory checks the scene itself when the demo starts.
    demoValue(QStringLiteral("scene"), QStringLiteral("back|front=FILE"),
              QStringLiteral("what the simulated cameras film\n"
                             "(default: a drawn card on the back camera, the face\n"
                             "fixture's passing face on the front one, both laid out\n"
                             "for the window's size; more forms in camera_factory.h)"),
              [](DemoOptions& options, const QString& scene) {
                  // Scenes accumulate in order; their form is not checked here.
                  options.scenes << scene;
                  return QString();
              }),
    demoValue(QStringLiteral("size"), QStringLiteral("W,H"),
              QStringLiteral("the window's size, a phone screen held upright, from\n"
                             "320,568 to 430,932 (default 390,844); the simulated\n"
                             "camera's own scenes are laid out for it"),
              applySize),
    demoSwitch(QStringLiteral("offscreen"), QStringLiteral("no window on screen"),
               &DemoOptions::offscreen),
    demoText(QStringLiteral("screenshots"), QStringLiteral("DIR"),
             QStringLiteral("a PNG of each new page once it has settled, and of each\n"
                            "dialog once"),
             &DemoOptions::screenshotsDir),
    demoValue(QStringLiteral("exit-after"), QStringLiteral("MS"),
              QStringLiteral("end the demo after MS milliseconds"), applyExitAfter),
    demoSwitch(QStringLiteral("walk"),
               QStringLiteral("play the customer from \"/step_one\" to the completion\n"
                              "page (simulated camera): a new number, the sandbox's\n"
                              "password, the card turned over and the face turned as\n"
                              "the prompts ask, the contract read, \"Hoàn thành\""),
               &DemoOptions::walk),
    {QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("this text")),
     {}},
};

// Called only with names the parser reports, and the parser knows only the options of this table;
// names() holds both "h" and "help", so either form finds the help entry.
const DemoOption& optionNamed(const QString& name) {
    return *std::find_if(
        kDemoOptions.begin(), kDemoOptions.end(),
        [&name](const DemoOption& entry) { return entry.option.names().contains(name); });
}

// Whether the last option given takes a value that the command line ends before.
bool lastValueMissing(const QCommandLineParser& parser) {
    // When the command line ends right after a value option, the parser fails; this lets that case
    // through to the loop in parseDemoOptions, which names it as "--NAME needs a value".
    const QStringList given = parser.optionNames();
    if (given.isEmpty()) {
        return false;
    }
    const QString& last = given.constLast();
    // "--screen /a --screen" lists screen twice but yields one value: 1 < 2, so the value is
    // missing.
    return !optionNamed(last).option.valueName().isEmpty() &&
           parser.values(last).size() < given.count(last);
}

// What the parser refused itself: an option it does not know, an argument that is no option, a
// value given to a switch. A value missing at the end is the last option's own fault, named
// where the options are read.
QString refusal(const QCommandLineParser& parser, bool parsed) {
    // A one-letter name was given with one dash, so "-x" and "--foo" are echoed as typed.
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString& name = parser.unknownOptionNames().constFirst();
        return QStringLiteral("unknown option ") +
               (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    }
    // An argument such as "extra" is reported as an unknown option too.
    if (!parser.positionalArguments().isEmpty()) {
        return QStringLiteral("unknown option ") + parser.positionalArguments().constFirst();
    }
    // Any other parser failure, such as a value given to a switch ("--walk=1"), keeps the parser's
    // own text.
    if (!parsed && !lastValueMissing(parser)) {
        return parser.errorText();
    }
    return {};
}

// The options that exclude each other.
QString conflicts(const DemoOptions& options) {
    // Checked only after every option has been applied, so the order of the options on the command
    // line does not matter here.
    if (options.noConfig && !options.configFile.isEmpty()) {
        return QStringLiteral("--config and --no-config exclude each other");
    }
    if (!options.screen.isEmpty() && (options.noConfig || !options.configFile.isEmpty())) {
        return QStringLiteral(
            "--screen names the route of the demo's own settings message: it "
            "excludes --config and --no-config");
    }
    // The camera defaults to "simulated", so only an explicit "--camera desktop" conflicts with
    // --walk.
    if (options.walk &&
        (options.noConfig || !options.configFile.isEmpty() || !options.screen.isEmpty() ||
         options.camera != QLatin1String("simulated"))) {
        return QStringLiteral(
            "--walk walks the demo's own road on the simulated camera: it excludes --config, "
            "--no-config, --screen and --camera desktop");
    }
    return {};
}

// The help's first column: the synopsis, then the first line of the option's help.
constexpr qsizetype kSynopsisWidth = 22;

}  // namespace

QString demoHelpText() {
    QString text = QStringLiteral(
        "Usage: onboarding_demo [options]\n"
        "Plays the host app of the onboarding module. Host messages and answers are JSON lines\n"
        "on standard input; every message of the module is a JSON line on standard output.\n"
        "\n");
    for (const DemoOption& entry : kDemoOptions) {
        // The last name is the long one, so the help entry is listed as "--help", not "-h".
        QString synopsis = QStringLiteral("--") + entry.option.names().constLast();
        if (!entry.option.valueName().isEmpty()) {
            synopsis += QLatin1Char(' ') + entry.option.valueName();
        }
        const QStringList lines = entry.option.description().split(QLatin1Char('\n'));
        // A synopsis of up to 22 characters is padded to 22 plus one space; a longer one, such as
        // "--camera desktop|simulated" at 26, gets two spaces and pushes its first help line to
        // the right.
        text += QStringLiteral("  ") +
                (synopsis.size() <= kSynopsisWidth
                     ? synopsis.leftJustified(kSynopsisWidth) + QLatin1Char(' ')
                     : synopsis + QStringLiteral("  ")) +
                lines.constFirst() + QLatin1Char('\n');
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // 22 + 3 spaces (two leading, one separator) lines continuation lines up under a
            // padded first line.
            text += QString(kSynopsisWidth + 3, QLatin1Char(' ')) + lines[i] + QLatin1Char('\n');
        }
    }
    text += QStringLiteral(
        "\n"
        "F2 in the window moves the filming simulated camera to its next scene: the face\n"
        "straight, turned left, turned right on the front camera; the card's front, then its\n"
        "back on the back camera (lenses given a --scene keep theirs).\n");
    return text;
}

ParsedOptions parseDemoOptions(const QStringList& arguments) {
    QCommandLineParser parser;
    for (const DemoOption& entry : kDemoOptions) {
        parser.addOption(entry.option);
    }
    // The parser takes the first argument as the program name, so one is put in front of
    // `arguments`.
    const bool parsed = parser.parse(QStringList{QStringLiteral("onboarding_demo")} + arguments);
    ParsedOptions result;
    result.error = refusal(parser, parsed);
    if (!result.error.isEmpty()) {
        return result;
    }
    // In the order given, so that the first faulty one is named and --help stops where it stands.
    DemoOptions options;
    // Counts how many values of each option have been used, so the nth "--scene" gets the nth
    // value: "--scene back=a --scene front=b" applies "back=a", then "front=b".
    std::map<QString, qsizetype> valuesRead;
    for (const QString& name : parser.optionNames()) {
        const DemoOption& entry = optionNamed(name);
        // Help wins only where it stands: "--help --size 1,1" asks for help, while "--size 1,1
        // --help" stops at the size's error first.
        if (!entry.apply) {
            result.help = true;
            return result;
        }
        QString value;
        if (!entry.option.valueName().isEmpty()) {
            const QStringList values = parser.values(name);
            const qsizetype index = valuesRead[name]++;
            // Reached by the trailing option that lastValueMissing let past refusal().
            if (index >= values.size()) {
                result.error = QStringLiteral("--") + name + QStringLiteral(" needs a value");
                return result;
            }
            value = values[index];
        }
        // Each apply returns an empty text on success and the reason otherwise; the first reason
        // ends the parse.
        result.error = entry.apply(options, value);
        if (!result.error.isEmpty()) {
            return result;
        }
    }
    // Conflicts are judged on the finished options, and on one of them the options are withheld.
    result.error = conflicts(options);
    if (result.error.isEmpty()) {
        result.options = std::move(options);
    }
    return result;
}

}  // namespace demo
