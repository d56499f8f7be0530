#include "demo/demo_host.h"

#include "app/app_shell.h"
#include "demo/demo_deployment.h"
#include "demo/demo_taps.h"
#include "demo/protocol_output.h"
#include "platform/camera/camera_factory.h"

#include <QFile>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>
#include <algorithm>
#include <cstdio>

namespace demo {

namespace {

void warn(const QString& text) {
    std::fprintf(stderr, "onboarding_demo: %s\n", qPrintable(text));
}

}  // namespace

DemoHost::DemoHost(DemoOptions options, QObject* parent)
    : QObject(parent),
      _options(std::move(options)),
      _platform(_options.platform),
      _bridge(&writeProtocolLine) {
    for (const auto& [channel, value] : _options.answers) {
        _bridge.setAutoAnswer(channel, platform::HostAnswer::success(value));
    }
}

DemoHost::~DemoHost() {
    // The module first: it may still call the bridge while it goes.
    _module.reset();
    _window.reset();
}

std::optional<QByteArray> DemoHost::settingsMessage() {
    if (!_options.configFile.isEmpty()) {
        QFile file(_options.configFile);
        if (!file.open(QIODevice::ReadOnly)) {
            warn(QStringLiteral("cannot read %1: %2").arg(_options.configFile, file.errorString()));
            return std::nullopt;
        }
        const QByteArray text = file.readAll();
        const platform::Json json =
            platform::Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
        if (json.is_discarded() || !json.is_object()) {
            warn(_options.configFile + QStringLiteral(" does not hold a JSON object"));
            return std::nullopt;
        }
        // Sent as written, so the module sees the file's own key order and number forms.
        return text;
    }
    return demoSettingsMessage(_options.screen, tarskAccess());
}

TarskAccess DemoHost::tarskAccess() const {
    return {_sandbox.tarskBaseUrl(), _sandbox.tarskTokenKey(), _sandbox.tarskCsrfToken()};
}

bool DemoHost::start() {
    // A settings file or a scene the demo cannot use ends it before anything starts.
    std::optional<QByteArray> settings;
    if (!_options.configFile.isEmpty()) {
        settings = settingsMessage();
        if (!settings) {
            return false;
        }
    }
    if (!makeCamera()) {
        return false;
    }
    onboarding::DeploymentSettings deployment = startSandbox();
    if (!_options.noConfig && _options.configFile.isEmpty()) {
        settings = settingsMessage();
    }
    answerInitChannel();
    if (!makeScreenshots()) {
        return false;
    }
    showModule(std::move(deployment));
    readStdin();
    if (settings) {
        sendSettingsLater(*settings);
    }
    return true;
}

onboarding::DeploymentSettings DemoHost::startSandbox() {
    // Every environment points at the sandbox: the demo never reaches a real service.
    if (!_sandbox.start(QStringLiteral(ONBOARDING_DEMO_SANDBOX))) {
        warn(QStringLiteral("no sandbox, the module's requests will fail and no logo will show: ") +
             _sandbox.errorString());
    }
    return demoDeployment(_sandbox.baseUrl(), _sandbox.caCertificates());
}

void DemoHost::answerInitChannel() {
    // The capture mode's front page pulls the Tarsk settings from the host when it opens; an
    // --answer for the channel still wins.
    const QString initChannel = QStringLiteral("init_channel");
    if (!_options.screen.isEmpty() && !_options.answers.contains(initChannel)) {
        _bridge.setAutoAnswer(initChannel,
                              platform::HostAnswer::success(initChannelAnswer(tarskAccess())));
    }
}

bool DemoHost::makeScreenshots() {
    if (_options.screenshotsDir.isEmpty()) {
        return true;
    }
    _screenshots = std::make_unique<ScreenshotWriter>(_options.screenshotsDir);
    if (!_screenshots->isReady()) {
        warn(_screenshots->error());
        return false;
    }
    return true;
}

void DemoHost::showModule(onboarding::DeploymentSettings deployment) {
    _window = std::make_unique<QWidget>();
    _window->setWindowTitle(QStringLiteral("Onboarding"));
    _window->setFixedSize(_options.windowSize);
    auto* layout = new QVBoxLayout(_window.get());
    layout->setContentsMargins(0, 0, 0, 0);

    onboarding::OnboardingServices services;
    services.hostBridge = &_bridge;
    services.platformQuery = &_platform;
    services.cameraService = _camera.get();
    services.urlOpener = &_urlOpener;
    _module = std::make_unique<onboarding::OnboardingModule>(services, std::move(deployment));
    layout->addWidget(_module->view());
    if (_screenshots) {
        _pictures = std::make_unique<SettledScreenshots>(
            *_screenshots, _window.get(), onboarding::AppShell::of(_module->view())->navigator());
    }
    installTapChannel(_bridge, _window.get());
    connect(_module.get(), &onboarding::OnboardingModule::topRouteChanged, this,
            &DemoHost::reportRoute);
    connect(&_bridge, &platform::HostBridge::dismissRequested, this, &DemoHost::dismissView);
    connect(&_bridge, &platform::JsonLineHostBridge::callReceived, this, &DemoHost::showViewAgain);
    _window->show();
    reportRoute(_module->topRouteName());
}

void DemoHost::readStdin() {
    _stdin = std::make_unique<platform::LineReader>(STDIN_FILENO, platform::kMaxHostLineBytes);
    connect(_stdin.get(), &platform::LineReader::lineRead, &_bridge,
            &platform::JsonLineHostBridge::receiveLine);
    connect(_stdin.get(), &platform::LineReader::lineTooLong, &_bridge,
            &platform::JsonLineHostBridge::receiveOverlongLine);
}

void DemoHost::sendSettingsLater(const QByteArray& settings) {
    // From the event loop, once the waiting screen is up and listens on "config".
    QTimer::singleShot(0, this, [this, message = settings] {
        platform::Json call{{"id", kSettingsCallId},
                            {"channel", "config"},
                            {"method", "set_config"},
                            {"argument", message.toStdString()}};
        _bridge.receiveLine(platform::jsonToText(call));
    });
}

bool DemoHost::makeCamera() {
    platform::CameraServiceChoice choice;
    choice.kind = _options.camera;
    // A lens the command line leaves out films the demo's own scene, laid out for the window;
    // the machine's own camera films whatever is before it and takes no scenes.
    const QStringList defaults =
        choice.kind == QStringLiteral("simulated")
            ? platform::defaultDemoScenes(
                  QStringLiteral(ONBOARDING_DEMO_SCENE_DIR "/card-front.png"),
                  QStringLiteral(ONBOARDING_DEMO_SHARED_DIR "/fixtures/face.png"))
            : QStringList();
    for (const QString& scene : defaults) {
        const QString lens = scene.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
        const bool named =
            std::any_of(_options.scenes.begin(), _options.scenes.end(),
                        [&](const QString& given) { return given.startsWith(lens); });
        if (!named) {
            choice.scenes << scene;
        }
    }
    choice.scenes << _options.scenes;
    choice.screen = QSizeF(_options.windowSize);
    // The cameras film as the platform that the module believes it runs on: what they deliver
    // is turned upright by the same rule that the engine follows.
    choice.operatingSystem = _options.platform;
    QString error;
    _camera = platform::makeCameraService(choice, &error);
    if (!_camera) {
        warn(QStringLiteral("camera: ") + error);
        return false;
    }
    return true;
}

void DemoHost::reportRoute(const QString& name) {
    // Dialogs and sheets carry no name; the page under them is still the top route.
    if (name.isEmpty() || (_reportedAny && name == _reportedRoute)) {
        return;
    }
    _reportedAny = true;
    _reportedRoute = name;
    _bridge.writeJson(platform::Json{{"route", name.toStdString()}});
    if (_pictures) {
        _pictures->pageShown(name);
    }
}

void DemoHost::dismissView() {
    if (!_module || _module->view()->isHidden()) {
        return;
    }
    _module->view()->hide();
    warn(
        QStringLiteral("the module asked to be dismissed: its view is hidden, as a host app "
                       "closes it (a call on \"config\" shows it again)"));
}

void DemoHost::showViewAgain(const QString& channel) {
    if (channel != QLatin1String("config") || !_module || !_module->view()->isHidden()) {
        return;
    }
    _module->view()->show();
    warn(QStringLiteral("the host calls the module again: its view is shown"));
}

}  // namespace demo
