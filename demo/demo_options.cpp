#include "demo/demo_options.h"

#include "platform/host_bridge/host_value_json.h"

namespace demo {

namespace {

bool takeValue(const QStringList& arguments, qsizetype& i, const QString& name, QString& value,
               QString& error) {
    const QString& argument = arguments[i];
    if (argument.startsWith(name + QLatin1Char('='))) {
        value = argument.mid(name.size() + 1);
        return true;
    }
    if (i + 1 >= arguments.size()) {
        error = name + QStringLiteral(" needs a value");
        return false;
    }
    value = arguments[++i];
    return true;
}

// "NAME=VALUE" with a non-empty name.
bool splitPair(const QString& text, QString& name, QString& value) {
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals <= 0) {
        return false;
    }
    name = text.left(equals);
    value = text.mid(equals + 1);
    return true;
}

// "W,H" of a phone screen held upright, within the sizes the module is laid out for.
bool parsePhoneSize(const QString& text, QSize& size) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 2) {
        return false;
    }
    bool widthOk = false, heightOk = false;
    size = QSize(parts[0].trimmed().toInt(&widthOk), parts[1].trimmed().toInt(&heightOk));
    return widthOk && heightOk && size.width() >= kSmallestPhoneSize.width() &&
           size.width() <= kLargestPhoneSize.width() &&
           size.height() >= kSmallestPhoneSize.height() &&
           size.height() <= kLargestPhoneSize.height();
}

}  // namespace

QString demoHelpText() {
    return QStringLiteral(
        "Usage: onboarding_demo [options]\n"
        "Plays the host app of the onboarding module. Host messages and answers are JSON lines\n"
        "on standard input; every message of the module is a JSON line on standard output.\n"
        "\n"
        "  --config FILE          send this settings message (a JSON object) on\n"
        "                         \"config\"/\"set_config\" when the waiting screen is up\n"
        "                         (call id 0); without it a default message opens\n"
        "                         \"/step_one\" against the sandbox\n"
        "  --no-config            send no settings message\n"
        "  --screen ROUTE         the default message opens ROUTE (\"/capture_front_id\",\n"
        "                         \"/capture_liveness\") with the sandbox's Tarsk address and\n"
        "                         tokens, and \"init_channel\" is answered with them\n"
        "  --answer CHANNEL=JSON  answer every call on CHANNEL at once with that value\n"
        "  --platform ios|android the platform the module believes it runs on; the\n"
        "                         cameras film as its cameras do (default: neither,\n"
        "                         upright frames)\n"
        "  --camera desktop|simulated  the camera service (default simulated)\n"
        "  --scene back=FILE, --scene front=FILE  what the simulated cameras film\n"
        "                         (default: a drawn card on the back camera, the face\n"
        "                         fixture's passing face on the front one, both laid out\n"
        "                         for the window's size; more forms in camera_factory.h)\n"
        "  --size W,H             the window's size, a phone screen held upright, from\n"
        "                         320,568 to 430,932 (default 390,844); the simulated\n"
        "                         camera's own scenes are laid out for it\n"
        "  --offscreen            no window on screen\n"
        "  --screenshots DIR      a PNG of each new page once it has settled, and of each\n"
        "                         dialog once\n"
        "  --exit-after MS        end the demo after MS milliseconds\n"
        "  --walk                 play the customer from \"/step_one\" to the completion\n"
        "                         page (simulated camera): a new number, the sandbox's\n"
        "                         password, the card turned over and the face turned as\n"
        "                         the prompts ask, the contract read, \"Hoàn thành\"\n"
        "  --help                 this text\n"
        "\n"
        "F2 in the window moves the filming simulated camera to its next scene: the face\n"
        "straight, turned left, turned right on the front camera; the card's front, then its\n"
        "back on the back camera (lenses given a --scene keep theirs).\n");
}

ParsedOptions parseDemoOptions(const QStringList& arguments) {
    ParsedOptions parsed;
    DemoOptions options;
    QString& error = parsed.error;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto is = [&](const char* name) {
            return argument == QLatin1String(name) ||
                   argument.startsWith(QLatin1String(name) + QLatin1Char('='));
        };
        QString value;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            parsed.help = true;
            return parsed;
        } else if (argument == QLatin1String("--offscreen")) {
            options.offscreen = true;
        } else if (argument == QLatin1String("--no-config")) {
            options.noConfig = true;
        } else if (argument == QLatin1String("--walk")) {
            options.walk = true;
        } else if (is("--config")) {
            if (!takeValue(arguments, i, QStringLiteral("--config"), options.configFile, error)) {
                return parsed;
            }
        } else if (is("--screen")) {
            if (!takeValue(arguments, i, QStringLiteral("--screen"), options.screen, error)) {
                return parsed;
            }
            if (!options.screen.startsWith(QLatin1Char('/'))) {
                error = QStringLiteral("--screen takes a route such as /capture_front_id, not ") +
                        options.screen;
                return parsed;
            }
        } else if (is("--answer")) {
            QString channel, json;
            if (!takeValue(arguments, i, QStringLiteral("--answer"), value, error)) {
                return parsed;
            }
            if (!splitPair(value, channel, json)) {
                error = QStringLiteral("--answer takes CHANNEL=JSON, not ") + value;
                return parsed;
            }
            auto decoded = platform::hostValueFromJsonText(json.toUtf8());
            if (!decoded.value) {
                error = QStringLiteral("--answer %1: the value is %2").arg(channel, decoded.error);
                return parsed;
            }
            options.answers.insert_or_assign(channel, std::move(*decoded.value));
        } else if (is("--platform")) {
            if (!takeValue(arguments, i, QStringLiteral("--platform"), value, error)) {
                return parsed;
            }
            if (value == QLatin1String("ios")) {
                options.platform = platform::OperatingSystem::ios;
            } else if (value == QLatin1String("android")) {
                options.platform = platform::OperatingSystem::android;
            } else {
                error = QStringLiteral("--platform takes ios or android, not ") + value;
                return parsed;
            }
        } else if (is("--screenshots")) {
            if (!takeValue(arguments, i, QStringLiteral("--screenshots"), options.screenshotsDir,
                           error)) {
                return parsed;
            }
        } else if (is("--exit-after")) {
            if (!takeValue(arguments, i, QStringLiteral("--exit-after"), value, error)) {
                return parsed;
            }
            bool ok = false;
            const int ms = value.toInt(&ok);
            if (!ok || ms < 0) {
                error = QStringLiteral("--exit-after takes milliseconds, not ") + value;
                return parsed;
            }
            options.exitAfterMs = ms;
        } else if (is("--size")) {
            if (!takeValue(arguments, i, QStringLiteral("--size"), value, error)) {
                return parsed;
            }
            if (!parsePhoneSize(value, options.windowSize)) {
                error = QStringLiteral(
                            "--size takes a phone screen held upright, WIDTH,HEIGHT from "
                            "%1,%2 to %3,%4, not %5")
                            .arg(kSmallestPhoneSize.width())
                            .arg(kSmallestPhoneSize.height())
                            .arg(kLargestPhoneSize.width())
                            .arg(kLargestPhoneSize.height())
                            .arg(value);
                return parsed;
            }
        } else if (is("--camera")) {
            if (!takeValue(arguments, i, QStringLiteral("--camera"), value, error)) {
                return parsed;
            }
            if (value != QLatin1String("desktop") && value != QLatin1String("simulated")) {
                error = QStringLiteral("--camera takes desktop or simulated, not ") + value;
                return parsed;
            }
            options.camera = value;
        } else if (is("--scene")) {
            // The camera factory checks the scene itself when the demo starts.
            if (!takeValue(arguments, i, QStringLiteral("--scene"), value, error)) {
                return parsed;
            }
            options.scenes << value;
        } else {
            error = QStringLiteral("unknown option ") + argument;
            return parsed;
        }
    }
    if (options.noConfig && !options.configFile.isEmpty()) {
        error = QStringLiteral("--config and --no-config exclude each other");
        return parsed;
    }
    if (!options.screen.isEmpty() && (options.noConfig || !options.configFile.isEmpty())) {
        error = QStringLiteral(
            "--screen names the route of the demo's own settings message: it "
            "excludes --config and --no-config");
        return parsed;
    }
    if (options.walk &&
        (options.noConfig || !options.configFile.isEmpty() || !options.screen.isEmpty() ||
         options.camera != QLatin1String("simulated"))) {
        error = QStringLiteral(
            "--walk walks the demo's own road on the simulated camera: it excludes --config, "
            "--no-config, --screen and --camera desktop");
        return parsed;
    }
    parsed.options = std::move(options);
    return parsed;
}

}  // namespace demo
