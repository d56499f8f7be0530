/*
 * Shows the transparent waiting screen and answers the host's "config" channel while it is up. The
 * constructor hands the cameras to the registration model, installs a handler bound to this screen
 * and logs each application state change. The handler answers any method other than "set_config"
 * with success, parses and logs the argument, and refuses bad settings or a screen that is gone.
 * Otherwise it stores the partner code and the settings, replaces the screen by the named route,
 * and only then replies success.
 */
#include "splash/splash_screen.h"

#include <QGuiApplication>
#include <QPointer>

#include "apis/log_masking.h"
#include "app/state_models.h"
#include "helpers/app_config.h"
#include "helpers/console_log.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "splash/set_config_message.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace onboarding {
namespace {

// Logs every application state change, each of the four Qt states under its own line, after a
// common marker line.
void logLifecycle(Qt::ApplicationState state) {
    consoleLog(QStringLiteral("====> Come here"));
    switch (state) {
        case Qt::ApplicationActive:
            consoleLog(QStringLiteral("====> Splash scree resumed"));
            break;
        case Qt::ApplicationInactive:
            consoleLog(QStringLiteral("====> Splash screen inactive"));
            break;
        case Qt::ApplicationSuspended:
            consoleLog(QStringLiteral("====> Splash screen paused"));
            break;
        case Qt::ApplicationHidden:
            consoleLog(QStringLiteral("====> Splash screen detached"));
            break;
    }
}

}  // namespace

SplashScreen::SplashScreen(std::vector<platform::CameraDescription> cameras, QWidget* parent)
    : QWidget(parent), _cameras(std::move(cameras)) {
    setObjectName(QStringLiteral("splashScreen"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The registration model receives the cameras here, before any "set_config" can move on to it.
    StateModels::of<EKycStepOneNotifier>().setCameras(_cameras);
    if (auto* bridge = PlatformServices::current().hostBridge) {
        // A later waiting screen installs its own handler on the same channel, which replaces this
        // one.
        bridge->setMethodCallHandler(kConfigChannel, configHandler(this));
    }
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // With this screen as the context object, Qt drops the connection when the screen is
        // destroyed.
        connect(app, &QGuiApplication::applicationStateChanged, this, &logLifecycle);
    }
}

platform::HostMethodHandler configHandler(SplashScreen* screen) {
    QPointer<SplashScreen> owner(screen);
    return [owner](const platform::HostMethodCall& call, platform::HostReply reply) {
        consoleLog(QStringLiteral("COME ------"));
        consoleLog(QStringLiteral("Call method: ") + loggableText(call.method));
        // Other methods on the channel change nothing and still get a success reply.
        if (call.method != QStringLiteral("set_config")) {
            reply(platform::HostAnswer::success());
            return;
        }
        const SetConfigParse parsed = parseSetConfigArgument(call.argument);
        // The text is set once the argument is an object, so a message refused for a bad key is
        // still logged.
        if (parsed.loggableText) {
            consoleLog(QStringLiteral("SET-CONFIG result ") + *parsed.loggableText);
        }
        if (!parsed.message) {
            reply(platform::HostAnswer::error(QStringLiteral("invalid_settings"), parsed.error));
            return;
        }
        // The registration model is reached through the waiting screen that installed this
        // handler; once it has been replaced nothing may change.
        if (!isMounted(owner.data())) {
            reply(platform::HostAnswer::error(QStringLiteral("no_waiting_screen"),
                                              QStringLiteral("no waiting screen is shown")));
            return;
        }
        const SetConfigMessage& message = *parsed.message;
        StateModels::of<EKycStepOneNotifier>().setPartnerCode(
            message.values.partnerCode.value_or(QString()));
        AppConfig::instance().setConfig(message.values);
        // The screen that owns this handler is replaced here; the success reply follows the
        // navigation.
        NavigatorHelper::pushReplacementNamed(owner.data(), message.targetRoute);
        reply(platform::HostAnswer::success());
    };
}

}  // namespace onboarding
