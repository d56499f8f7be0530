// The demo host as a script drives it: a child process fed JSON lines on stdin, read back on
// stdout, with the sandbox behind it.
#include "apis/http_exchange.h"
#include "demo/demo_deployment.h"
#include "demo/demo_options.h"
#include "demo/host_settings.h"
#include "demo/screenshot_writer.h"
#include "platform/host_bridge/host_value_json.h"
#include "test_support/sandbox_launcher.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QNetworkRequest>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::Json;

class DemoProcess {
public:
    // `prepare` sets up the process before it starts (its environment, its process group).
    explicit DemoProcess(const QStringList& arguments,
                         const std::function<void(QProcess&)>& prepare = {}) {
        _process.setProgram(QStringLiteral(ONBOARDING_DEMO_BINARY));
        _process.setArguments(QStringList{QStringLiteral("--offscreen")} + arguments);
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        if (prepare) {
            prepare(_process);
        }
        _process.start();
    }

    ~DemoProcess() {
        if (_process.state() != QProcess::NotRunning) {
            // Ended as a person ends it, so that it leaves no files behind.
            _process.terminate();
            if (!_process.waitForFinished(15000)) {
                _process.kill();
                _process.waitForFinished(5000);
            }
        }
    }

    bool started() { return _process.waitForStarted(10000); }

    void send(const QByteArray& line) { _process.write(line + '\n'); }
    void closeInput() { _process.closeWriteChannel(); }

    // The first line read so far, or read within the time-out, that satisfies `wanted`.
    std::optional<Json> waitFor(const std::function<bool(const Json&)>& wanted,
                                int timeoutMs = 15000) {
        for (const auto& line : _lines) {
            if (wanted(line)) {
                return line;
            }
        }
        std::size_t next = _lines.size();
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (_process.canReadLine()) {
                const QByteArray raw = _process.readLine().trimmed();
                Json json = Json::parse(raw.begin(), raw.end(), nullptr, false);
                // Standard output carries protocol lines only.
                EXPECT_TRUE(json.is_object()) << "not a protocol line: " << raw.toStdString();
                _lines.push_back(json);
            }
            for (; next < _lines.size(); ++next) {
                if (wanted(_lines[next])) {
                    return _lines[next];
                }
            }
            if (_process.state() == QProcess::NotRunning) {
                break;
            }
            _process.waitForReadyRead(100);
        }
        return std::nullopt;
    }

    std::optional<Json> answerTo(int id) {
        return waitFor([id](const Json& j) { return j.contains("answer") && j["answer"] == id; });
    }

    // The route lines read so far.
    std::vector<std::string> routes() const {
        std::vector<std::string> names;
        for (const auto& line : _lines) {
            if (line.contains("route")) {
                names.push_back(line["route"].get<std::string>());
            }
        }
        return names;
    }

    QProcess& process() { return _process; }

private:
    QProcess _process;
    std::vector<Json> _lines;
};

bool isRoute(const Json& line, const char* name) {
    return line.contains("route") && line["route"] == name;
}

QByteArray settingsCall(int id, const Json& argument) {
    Json call{{"id", id}, {"channel", "config"}, {"method", "set_config"}};
    if (!argument.is_discarded()) {
        call["argument"] = argument;
    }
    return platform::jsonToText(call);
}

TEST(DemoEndToEnd, BadSettingsAreRefusedAndGoodOnesOpenTheirRoute) {
    DemoProcess demo(
        {QStringLiteral("--no-config"), QStringLiteral("--platform"), QStringLiteral("ios")});
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/"); }));

    struct BadCase {
        const char* what;
        Json argument;  // discarded: no argument at all
    };
    const BadCase bad[] = {
        {"no argument", Json(Json::value_t::discarded)},
        {"a map, not a text", Json{{"screen_id", "/step_one"}}},
        {"a number, not a text", 5},
        {"a boolean, not a text", true},
        {"not JSON", "{screen_id: /step_one}"},
        {"JSON but a list", "[\"/step_one\"]"},
        {"JSON but a text", "\"/step_one\""},
        {"partner_code a number", "{\"partner_code\": 5, \"screen_id\": \"/step_one\"}"},
        {"screen_id a boolean", "{\"screen_id\": true}"},
        {"color a list", "{\"color\": [\"#fff\"], \"screen_id\": \"/step_one\"}"},
        {"env an object", "{\"env\": {\"a\": 1}}"},
    };
    int id = 1;
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        demo.send(settingsCall(id, c.argument));
        const auto answer = demo.answerTo(id);
        ASSERT_TRUE(answer);
        ASSERT_TRUE(answer->contains("error")) << answer->dump();
        EXPECT_TRUE((*answer)["error"]["code"].is_string());
        ++id;
    }

    // Lines the protocol itself refuses: the demo says so and reads on.
    for (const QByteArray& line : {QByteArray("not json"), QByteArray("[1]"),
                                   QByteArray(R"({"id": "7", "channel": "config"})"),
                                   QByteArray(R"({"answer": 42, "result": null})")}) {
        demo.send(line);
        ASSERT_TRUE(demo.waitFor([](const Json& j) { return j.contains("protocolError"); }))
            << line.toStdString();
    }

    demo.send(R"({"id": 50, "channel": "config", "method": "get_config"})");
    EXPECT_EQ(demo.answerTo(50), Json::parse(R"({"answer": 50, "result": null})"));
    demo.send(R"({"id": 51, "channel": "no_such_channel", "method": "m", "argument": 1})");
    EXPECT_EQ(demo.answerTo(51), Json::parse(R"({"answer": 51, "notImplemented": true})"));

    // Nothing of the refused messages moved the module.
    EXPECT_EQ(demo.routes(), std::vector<std::string>{"/"});

    // "logo_ratio" of an unexpected type is no failure, and "screen_id" picks the route.
    demo.send(settingsCall(60,
                           "{\"partner_code\": \"P1\", \"logo_ratio\": \"2\", "
                           "\"screen_id\": \"/step_one\"}"));
    EXPECT_EQ(demo.answerTo(60), Json::parse(R"({"answer": 60, "result": null})"));
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/step_one"); }));

    // The waiting screen is gone: a second message has no screen to go to.
    demo.send(settingsCall(61, "{\"screen_id\": \"/step_two\"}"));
    const auto late = demo.answerTo(61);
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->contains("error")) << late->dump();
    demo.send(R"({"id": 62, "channel": "config", "method": "ping"})");
    ASSERT_TRUE(demo.answerTo(62));
    EXPECT_EQ(demo.routes(), (std::vector<std::string>{"/", "/step_one"}));
}

TEST(DemoEndToEnd, DefaultSettingsOpenStepOneAndTheDemoEndsOnTime) {
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    QElapsedTimer elapsed;
    elapsed.start();
    // The window leaves room for a slow start on a loaded machine: the sandbox and the module
    // must be up and "/step_one" shown well before the demo ends.
    constexpr int kExitAfterMs = 8000;
    DemoProcess demo({QStringLiteral("--screenshots"), shots.path(), QStringLiteral("--exit-after"),
                      QString::number(kExitAfterMs)});
    ASSERT_TRUE(demo.started());
    // End of input ends nothing.
    demo.closeInput();

    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/"); }));
    const auto answer = demo.answerTo(0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, Json::parse(R"({"answer": 0, "result": null})"));
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/step_one"); }));

    ASSERT_TRUE(demo.process().waitForFinished(kExitAfterMs + 30000));
    EXPECT_GE(elapsed.elapsed(), kExitAfterMs);
    EXPECT_EQ(demo.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.process().exitCode(), 0);
    demo.waitFor([](const Json&) { return false; }, 0);  // reads and checks the last lines
    EXPECT_EQ(demo.routes(), (std::vector<std::string>{"/", "/step_one"}));
    // The banner's logo came from the sandbox.
    const QByteArray errors = demo.process().readAllStandardError();
    EXPECT_FALSE(errors.contains("Logo not loaded")) << errors.toStdString();

    // The waiting screen is replaced at once by the settings call queued behind it: it shows
    // for no frame and has no picture.
    const QStringList pictures =
        QDir(shots.path()).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pictures.join(' ').toStdString(), "001_step_one.png");
    const QImage stepOne(QDir(shots.path()).filePath(pictures[0]));
    EXPECT_EQ(stepOne.size(), QSize(390, 844));
    // As the customer sees the page: the sandbox's logo in its greens across the banner, which
    // is 138 high at this width (the page's own greens begin below it).
    int logoPixels = 0;
    for (int y = 0; y < 130; ++y) {
        for (int x = 0; x < stepOne.width(); ++x) {
            const QColor shown = stepOne.pixelColor(x, y);
            if (shown.green() > shown.red() + 40 && shown.green() > shown.blue() + 20) {
                ++logoPixels;
            }
        }
    }
    EXPECT_GT(logoPixels, 500);
}

TEST(DemoEndToEnd, AStopSignalEndsTheDemoAsANormalEndDoesAndLeavesNoFiles) {
    struct Case {
        const char* what;
        int signal;
        bool toTheGroup;  // as a terminal's Ctrl-C, which the sandbox gets too
    };
    const Case cases[] = {
        {"SIGTERM to the demo", SIGTERM, false},
        {"SIGINT to its process group", SIGINT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary folder of the demo and of the sandbox it starts.
        QTemporaryDir temporary;
        ASSERT_TRUE(temporary.isValid());
        DemoProcess demo(
            {QStringLiteral("--exit-after"), QStringLiteral("120000")}, [&](QProcess& process) {
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                environment.insert(QStringLiteral("TMPDIR"), temporary.path());
                process.setProcessEnvironment(environment);
                process.setChildProcessModifier([] { ::setpgid(0, 0); });
            });
        ASSERT_TRUE(demo.started());
        ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/step_one"); }, 60000));
        const QDir folder(temporary.path());
        // What the demo and the sandbox make there (Qt may add a runtime folder of its own).
        const auto left = [&] {
            return folder.entryList({QStringLiteral("onboarding-*")},
                                    QDir::AllEntries | QDir::Hidden | QDir::System);
        };
        // The module's private folder and the sandbox's certificate file.
        ASSERT_EQ(left().size(), 2) << left().join(' ').toStdString();

        const qint64 pid = demo.process().processId();
        ASSERT_EQ(
            ::kill(c.toTheGroup ? -static_cast<pid_t>(pid) : static_cast<pid_t>(pid), c.signal), 0);
        ASSERT_TRUE(demo.process().waitForFinished(30000));
        EXPECT_EQ(demo.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(demo.process().exitCode(), 128 + c.signal);
        EXPECT_TRUE(left().isEmpty()) << left().join(' ').toStdString();
    }
}

// A sandbox that cannot start (here the temporary folder is a file, so it has nowhere to put its
// certificate) leaves the module with no service and its banner with no logo: the demo says both.
TEST(DemoEndToEnd, WithoutItsSandboxTheDemoSaysThatRequestsFailAndNoLogoWillShow) {
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString notAFolder = temporary.filePath(QStringLiteral("not-a-folder"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    DemoProcess demo({QStringLiteral("--exit-after"), QStringLiteral("60000")},
                     [&](QProcess& process) {
                         QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                         environment.insert(QStringLiteral("TMPDIR"), notAFolder);
                         process.setProcessEnvironment(environment);
                     });
    ASSERT_TRUE(demo.started());
    QByteArray errors;
    QElapsedTimer waited;
    waited.start();
    while (!errors.contains("no sandbox") && waited.elapsed() < 30000 &&
           demo.process().state() == QProcess::Running) {
        demo.process().waitForReadyRead(100);
        errors += demo.process().readAllStandardError();
    }
    const QList<QByteArray> lines = errors.split('\n');
    const auto warning = std::find_if(lines.begin(), lines.end(), [](const QByteArray& line) {
        return line.startsWith("onboarding_demo: no sandbox");
    });
    ASSERT_NE(warning, lines.end()) << errors.toStdString();
    EXPECT_TRUE(warning->contains("requests will fail")) << warning->toStdString();
    EXPECT_TRUE(warning->contains("no logo will show")) << warning->toStdString();
}

TEST(DemoEndToEnd, BadOptionsEndTheDemoWithAReason) {
    for (const QStringList& arguments :
         {QStringList{"--platform", "windows"}, QStringList{"--answer", "close"},
          QStringList{"--answer", "close=tru"}, QStringList{"--exit-after", "soon"},
          QStringList{"--config", "/nonexistent/settings.json"},
          QStringList{"--scene", "back=/nonexistent/card.png"}, QStringList{"--bogus"},
          QStringList{"--screen", "capture_front_id"}, QStringList{"--screen"},
          QStringList{"--screen", "/capture_liveness", "--no-config"},
          QStringList{"--size", "844,390"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        DemoProcess demo(arguments);
        ASSERT_TRUE(demo.process().waitForFinished(15000));
        EXPECT_NE(demo.process().exitCode(), 0);
        EXPECT_TRUE(demo.process().readAllStandardOutput().isEmpty());
        EXPECT_FALSE(demo.process().readAllStandardError().isEmpty());
    }
}

TEST(DemoOptions, TheWindowTakesPhoneScreensHeldUprightOnly) {
    EXPECT_EQ(demo::parseDemoOptions({}).options->windowSize, QSize(390, 844));
    for (const auto& [given, size] : {std::pair{"320,568", QSize(320, 568)},
                                      {"430,932", QSize(430, 932)},
                                      {" 375 , 667 ", QSize(375, 667)}}) {
        const auto parsed = demo::parseDemoOptions({QStringLiteral("--size"), given});
        ASSERT_TRUE(parsed.options) << given << ": " << parsed.error.toStdString();
        EXPECT_EQ(parsed.options->windowSize, size) << given;
    }
    for (const char* given : {"844,390", "319,568", "320,567", "431,932", "430,933", "390",
                              "390,844,1", "390x844", "390,", "-390,844", ""}) {
        const auto parsed = demo::parseDemoOptions({QStringLiteral("--size"), given});
        EXPECT_FALSE(parsed.options) << given;
        EXPECT_TRUE(parsed.error.contains(QStringLiteral("320,568 to 430,932")))
            << given << ": " << parsed.error.toStdString();
    }
    EXPECT_FALSE(demo::parseDemoOptions({QStringLiteral("--size")}).options);
}

// An option the demo does not know, or an argument that is no option, is named first; otherwise
// the first faulty option in the order given, where --help before it shows the help instead. A
// lone "--" ends the options, as it does for most programs.
TEST(DemoOptions, TheFirstFaultIsNamed) {
    const QString excluded = QStringLiteral(
        "--walk walks the demo's own road on the simulated camera: it excludes --config, "
        "--no-config, --screen and --camera desktop");
    const struct {
        QStringList arguments;
        QString error;  // empty: accepted; "help": the help asked for
    } cases[] = {
        {{"--bogus"}, "unknown option --bogus"},
        {{"-?"}, "unknown option -?"},
        {{"settings.json"}, "unknown option settings.json"},
        {{"--", "settings.json"}, "unknown option settings.json"},
        {{"--"}, ""},
        {{"--config"}, "--config needs a value"},
        {{"--offscreen", "--size"}, "--size needs a value"},
        {{"--platform", "windows", "--exit-after", "soon"},
         "--platform takes ios or android, not windows"},
        {{"--exit-after", "soon", "--platform", "windows"},
         "--exit-after takes milliseconds, not soon"},
        {{"--screen", "capture_front_id"},
         "--screen takes a route such as /capture_front_id, not capture_front_id"},
        {{"--answer", "close"}, "--answer takes CHANNEL=JSON, not close"},
        {{"--answer", "close=tru"}, "--answer close: the value is not JSON"},
        {{"--camera", "phone"}, "--camera takes desktop or simulated, not phone"},
        {{"--config", "a.json", "--no-config"}, "--config and --no-config exclude each other"},
        {{"--walk", "--camera", "desktop"}, excluded},
        {{"--help", "--platform", "windows"}, "help"},
        {{"--platform", "windows", "-h"}, "--platform takes ios or android, not windows"},
        {{"--config", "--walk", "--answer=close=null", "--size=320,568"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const demo::ParsedOptions parsed = demo::parseDemoOptions(c.arguments);
        EXPECT_EQ(parsed.help, c.error == QLatin1String("help"));
        EXPECT_EQ(parsed.options.has_value(), c.error.isEmpty());
        if (!parsed.help) {
            EXPECT_EQ(parsed.error.toStdString(), c.error.toStdString());
        }
    }
    const auto valued = demo::parseDemoOptions(
        {"--config", "--walk", "--answer=close=null", "--answer", "close=\"true\"", "--scene",
         "back=card.png", "--scene=front=nothing", "--size=320,568"});
    ASSERT_TRUE(valued.options);
    EXPECT_EQ(valued.options->configFile, QStringLiteral("--walk"));
    EXPECT_FALSE(valued.options->walk);
    EXPECT_EQ(valued.options->answers.size(), 1u);
    EXPECT_EQ(valued.options->scenes,
              QStringList({QStringLiteral("back=card.png"), QStringLiteral("front=nothing")}));
    EXPECT_EQ(valued.options->windowSize, QSize(320, 568));
}

TEST(DemoEndToEnd, AScreenOptionOpensThatRoute) {
    // The test ends the demo once the route is seen; the exit is only a bound.
    DemoProcess demo({QStringLiteral("--screen"), QStringLiteral("/capture_front_id"),
                      QStringLiteral("--exit-after"), QStringLiteral("60000")});
    ASSERT_TRUE(demo.started());
    const auto answer = demo.answerTo(0);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, Json::parse(R"({"answer": 0, "result": null})"));
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/capture_front_id"); }));
}

TEST(HostSettings, TheScreenAndTheTarskAccessReachTheModule) {
    const demo::TarskAccess tarsk{"https://127.0.0.1:4430/tarsk/", "key-1", "csrf-1"};
    const Json stepOne = Json::parse(demo::demoSettingsMessage({}, tarsk).toStdString());
    EXPECT_EQ(stepOne["screen_id"], "/step_one");
    EXPECT_FALSE(stepOne.contains("liveness_type"));
    EXPECT_EQ(stepOne["tarsk_url"], "https://127.0.0.1:4430/tarsk/");

    const Json capture =
        Json::parse(demo::demoSettingsMessage("/capture_liveness", tarsk).toStdString());
    EXPECT_EQ(capture["screen_id"], "/capture_liveness");
    EXPECT_EQ(capture["liveness_type"], "OPEN_CARD");
    EXPECT_EQ(capture["tarsk_token_key"], "key-1");
    EXPECT_EQ(capture["tarsk_xcsrf_token"], "csrf-1");

    // The answer to "init_channel" is a JSON text of one object, as a host app sends it.
    EXPECT_EQ(Json::parse(demo::initChannelAnswer(tarsk).toStdString()),
              Json::parse(R"({"tarsk_url": "https://127.0.0.1:4430/tarsk/",
                              "tarsk_token_key": "key-1", "tarsk_xcsrf_token": "csrf-1"})"));
    EXPECT_EQ(demo::initChannelAnswer({}), "{}") << "without a sandbox every member is absent";
    EXPECT_FALSE(Json::parse(demo::demoSettingsMessage("/capture_front_id", {}).toStdString())
                     .contains("tarsk_url"));
}

// The sandbox's authority and no other, the system's included: a server whose certificate
// another authority signed (another sandbox, with the authority it made for its own run) is
// refused, as a public server named by a settings file would be.
TEST(DemoDeployment, TrustsExactlyTheSandboxsAuthority) {
    test_support::SandboxService sandbox;
    test_support::SandboxService other;
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.errorString().toStdString();
    ASSERT_TRUE(other.isRunning()) << other.errorString().toStdString();
    const onboarding::DeploymentSettings deployment =
        demo::demoDeployment(sandbox.baseUrl(), sandbox.caCertificates());
    EXPECT_EQ(deployment.caCertificates(), sandbox.caCertificates());
    for (const QString& address :
         {deployment.productionBaseUrl, deployment.pilotBaseUrl, deployment.testBaseUrl}) {
        EXPECT_EQ(address, sandbox.baseUrl());
    }
    EXPECT_TRUE(demo::demoDeployment({}, {}).caCertificates().isEmpty())
        << "without a sandbox nothing is trusted";

    onboarding::DeploymentSettings::setCurrent(deployment);
    auto outcomeOf = [](const QString& address) {
        std::optional<onboarding::HttpExchange::Outcome> ended;
        onboarding::HttpExchange::start(
            nullptr, onboarding::HttpExchange::Verb::get, QNetworkRequest(QUrl(address)),
            std::nullopt, {.whole = std::chrono::seconds(20)},
            [&ended](onboarding::HttpExchange::Outcome outcome, onboarding::HttpAnswer, QString) {
                ended = outcome;
            });
        QElapsedTimer timer;
        timer.start();
        while (!ended && timer.elapsed() < 20000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return ended;
    };
    EXPECT_EQ(outcomeOf(sandbox.baseUrl() + "tutorial"),
              onboarding::HttpExchange::Outcome::answered);
    EXPECT_EQ(outcomeOf(other.baseUrl() + "tutorial"), onboarding::HttpExchange::Outcome::failed);
    EXPECT_TRUE(other.requests().isEmpty()) << "refused before anything was sent";
    onboarding::DeploymentSettings::setCurrent({});
}

// The banner's default logo is the picture the sandbox serves, reached as every exchange of the
// module is: trusting the sandbox's authority alone.
TEST(DemoDeployment, NamesTheLogoThatTheSandboxServes) {
    test_support::SandboxService sandbox;
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.errorString().toStdString();
    const onboarding::DeploymentSettings deployment =
        demo::demoDeployment(sandbox.baseUrl(), sandbox.caCertificates());
    EXPECT_TRUE(deployment.defaultLogoUrl.startsWith(sandbox.baseUrl()))
        << deployment.defaultLogoUrl.toStdString();
    onboarding::DeploymentSettings::setCurrent(deployment);
    std::optional<onboarding::HttpAnswer> answer;
    onboarding::HttpExchange::start(
        nullptr, onboarding::HttpExchange::Verb::get,
        QNetworkRequest(QUrl(deployment.defaultLogoUrl)), std::nullopt,
        {.whole = std::chrono::seconds(20)},
        [&answer](onboarding::HttpExchange::Outcome, onboarding::HttpAnswer given, QString) {
            answer = std::move(given);
        });
    QElapsedTimer timer;
    timer.start();
    while (!answer && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    onboarding::DeploymentSettings::setCurrent({});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->statusCode, 200);
    EXPECT_FALSE(QImage::fromData(answer->body).isNull());
}

TEST(ScreenshotWriter, RouteNamesFromTheHostStayInsideTheFolder) {
    const std::pair<const char*, const char*> cases[] = {
        {"/", "001_root.png"},
        {"/step_one", "001_step_one.png"},
        {"/otp_step_four", "001_otp_step_four.png"},
        {"../../etc/passwd", "001_etc_passwd.png"},
        {"/a b/c\\d", "001_a_b_c_d.png"},
        {"", "001_root.png"},
    };
    for (const auto& [route, file] : cases) {
        EXPECT_EQ(demo::ScreenshotWriter::fileNameFor(1, QString::fromUtf8(route)).toStdString(),
                  file)
            << route;
    }
    EXPECT_EQ(demo::ScreenshotWriter::fileNameFor(12, QString::fromUtf8("/bước")).toStdString(),
              "012_b__c.png");
}

// The capture mode as a host script drives it: taps through the demo's own channel, every
// "close_capture" message read as a JSON line and answered on standard input or by --answer.
class CaptureScript {
public:
    explicit CaptureScript(DemoProcess& demo) : _demo(demo) {}

    // Taps `control` about once a second until a "close_capture" call after the `seen` first
    // ones is read; returns that call.
    std::optional<Json> tapUntilMessage(const char* control, std::size_t seen, int timeoutMs) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            _demo.send(call("tap", control));
            _counted = 0;
            if (auto message = _demo.waitFor(
                    [&](const Json& j) { return isCloseCapture(j) && ++_counted > seen; }, 1000)) {
                return message;
            }
        }
        return std::nullopt;
    }
    QByteArray call(const char* method, const char* argument) {
        return platform::jsonToText(Json{
            {"id", ++_nextId}, {"channel", "demo"}, {"method", method}, {"argument", argument}});
    }
    static bool isCloseCapture(const Json& j) {
        return j.contains("channel") && j["channel"] == "close" && j.contains("method") &&
               j["method"] == "close_capture";
    }
    static Json messageOf(const Json& call) {
        return Json::parse(call["argument"].get<std::string>());
    }

private:
    DemoProcess& _demo;
    int _nextId = 100;
    std::size_t _counted = 0;
};

// On the smallest phone screen, where the demo's card is laid out for that screen's window.
TEST(DemoEndToEnd, AScriptWalksTheCardRoadAndAnswersEachMessage) {
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    DemoProcess demo({QStringLiteral("--screen"), QStringLiteral("/capture_front_id"),
                      QStringLiteral("--size"), QStringLiteral("320,568"),
                      QStringLiteral("--screenshots"), shots.path(), QStringLiteral("--exit-after"),
                      QStringLiteral("150000")});
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/capture_front_id"); }));
    ASSERT_TRUE(demo.waitFor(
        [](const Json& j) { return j.contains("channel") && j["channel"] == "init_channel"; }));
    CaptureScript script(demo);

    const auto front = script.tapUntilMessage("capture_control", 0, 60000);
    ASSERT_TRUE(front) << "no front message";
    const Json frontMessage = CaptureScript::messageOf(*front);
    EXPECT_EQ(frontMessage["screen_id"], "/capture_front_id");
    EXPECT_EQ(frontMessage["data"]["front"]["statusCode"], 0);
    EXPECT_TRUE(frontMessage["data"]["front"].is_object()) << "embedded, not quoted";
    // A host answer that is not "true" leaves the back page in place.
    demo.send(platform::jsonToText(Json{{"answer", (*front)["id"]}, {"result", "false"}}));

    // The person shows the card's back (F2) and captures it.
    demo.send(script.call("key", "F2"));
    const auto back = script.tapUntilMessage("capture_control", 1, 60000);
    ASSERT_TRUE(back) << "no back message";
    const Json backMessage = CaptureScript::messageOf(*back);
    EXPECT_EQ(backMessage["screen_id"], "/capture_back_id");
    EXPECT_EQ(backMessage["data"]["back"]["statusCode"], 0);
    EXPECT_EQ(backMessage["data"]["front"], frontMessage["data"]["front"]);
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/"); }));
    demo.send(platform::jsonToText(Json{{"answer", (*back)["id"]}, {"result", "true"}}));
    const QImage frontPage(QDir(shots.path()).filePath(QStringLiteral("001_capture_front_id.png")));
    EXPECT_EQ(frontPage.size(), QSize(320, 568));
}

TEST(DemoEndToEnd, ADismissRequestHidesTheViewUntilTheHostOpensTheModuleAgain) {
    DemoProcess demo({QStringLiteral("--screen"), QStringLiteral("/capture_front_id"),
                      QStringLiteral("--exit-after"), QStringLiteral("120000")});
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/capture_front_id"); }));
    CaptureScript script(demo);
    const auto answered = [&](const QByteArray& call) {
        demo.send(call);
        return demo.answerTo(Json::parse(call.toStdString())["id"].get<int>());
    };
    // The system back action leaves the capture mode, which asks the host to dismiss the view.
    const auto back = answered(script.call("key", "Escape"));
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["result"], true);
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return j.contains("dismiss"); }));
    const auto hidden = answered(script.call("tap", "capture_control"));
    ASSERT_TRUE(hidden);
    EXPECT_EQ((*hidden)["error"]["code"], "not_found") << "nothing of the module shows";

    // The host opens the module again with its settings.
    demo.send(settingsCall(7, "{\"screen_id\": \"/capture_front_id\"}"));
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return j.contains("answer") && j["answer"] == 7; },
                             30000));
    ASSERT_TRUE(demo.waitFor(
        [&](const Json& j) { return isRoute(j, "/capture_front_id") && demo.routes().size() >= 4; },
        30000));
    const auto shown = answered(script.call("tap", "capture_control"));
    ASSERT_TRUE(shown);
    EXPECT_EQ((*shown)["result"], true);

    demo.process().terminate();
    ASSERT_TRUE(demo.process().waitForFinished(15000));
    const QString log = QString::fromUtf8(demo.process().readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("asked to be dismissed: its view is hidden")));
    EXPECT_TRUE(log.contains(QStringLiteral("its view is shown")));
}

// On the smallest phone screen, where the demo's face is laid out for that screen's window.
TEST(DemoEndToEnd, AScriptRecordsTheFaceAndTheAnswerGivenByOptionReturnsToTheWaitingScreen) {
    DemoProcess demo({QStringLiteral("--screen"), QStringLiteral("/capture_liveness"),
                      QStringLiteral("--size"), QStringLiteral("320,568"),
                      QStringLiteral("--answer"), QStringLiteral(R"(close="true")"),
                      QStringLiteral("--exit-after"), QStringLiteral("150000")});
    ASSERT_TRUE(demo.started());
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/capture_liveness"); }));
    CaptureScript script(demo);
    // Taps until the recording starts, then waits for its message.
    QElapsedTimer timer;
    timer.start();
    bool recording = false;
    while (!recording && timer.elapsed() < 60000) {
        demo.send(script.call("tap", "capture_liveness_record"));
        recording =
            demo.waitFor(
                    [](const Json& j) {
                        return j.contains("method") && j["method"] == "REGISTER_eKYC_VIDEO_START";
                    },
                    1000)
                .has_value();
    }
    ASSERT_TRUE(recording);
    const auto sent = demo.waitFor(CaptureScript::isCloseCapture, 60000);
    ASSERT_TRUE(sent);
    const Json message = CaptureScript::messageOf(*sent);
    EXPECT_EQ(message["screen_id"], "/capture_liveness");
    EXPECT_EQ(message["data"]["liveness"]["statusCode"], 0);
    EXPECT_FALSE(message["liveness"]["video"].get<std::string>().empty());
    ASSERT_TRUE(demo.waitFor([](const Json& j) { return isRoute(j, "/"); }));
}

}  // namespace
