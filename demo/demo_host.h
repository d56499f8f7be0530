// The desktop host app: creates the module with the demo's platform services, shows it in a
// phone-sized window, and connects its host channels to the JSON lines of stdin and stdout.
#pragma once

#include "demo/demo_options.h"
#include "demo/host_settings.h"
#include "demo/sandbox_process.h"
#include "demo/screenshot_writer.h"
#include "demo/settled_screenshots.h"
#include "onboarding_module.h"
#include "platform/host_bridge/json_line_host_bridge.h"
#include "platform/host_bridge/line_reader.h"
#include "platform/platform_query.h"
#include "platform/url_opener/desktop_url_opener.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

namespace demo {

// The id of the demo's own settings call; scripts number their calls from 1.
inline constexpr int kSettingsCallId = 0;

class DemoHost : public QObject {
    Q_OBJECT
public:
    explicit DemoHost(DemoOptions options, QObject* parent = nullptr);
    ~DemoHost() override;

    // Starts the sandbox, the module and the window; false with a reason on stderr.
    bool start();

    platform::CameraService* camera() const { return _camera.get(); }

private:
    std::optional<QByteArray> settingsMessage();
    TarskAccess tarskAccess() const;
    bool makeCamera();
    // The deployment that points the module at the sandbox; without a sandbox (said on stderr)
    // the module's requests fail.
    onboarding::DeploymentSettings startSandbox();
    void answerInitChannel();
    // False with a reason on stderr when the --screenshots folder cannot be written.
    bool makeScreenshots();
    // The window with the module in it, its routes reported and its host channels connected.
    void showModule(onboarding::DeploymentSettings deployment);
    // The host's calls come as JSON lines on stdin.
    void readStdin();
    void sendSettingsLater(const QByteArray& settings);
    void reportRoute(const QString& name);
    // A dismiss request hides the module's view, as a host app closes it; the host's next call
    // on "config" (the host opening the module again) shows it again.
    void dismissView();
    void showViewAgain(const QString& channel);

    DemoOptions _options;
    SandboxProcess _sandbox;
    platform::FixedPlatform _platform;
    std::unique_ptr<platform::CameraService> _camera;
    platform::DesktopUrlOpener _urlOpener;
    platform::JsonLineHostBridge _bridge;
    std::unique_ptr<platform::LineReader> _stdin;
    std::unique_ptr<ScreenshotWriter> _screenshots;
    std::unique_ptr<SettledScreenshots> _pictures;  // when _screenshots writes
    std::unique_ptr<QWidget> _window;
    // Declared last: the module goes before the services it was given.
    std::unique_ptr<onboarding::OnboardingModule> _module;
    QString _reportedRoute;
    bool _reportedAny = false;
};

}  // namespace demo
