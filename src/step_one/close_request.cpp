#include "step_one/close_request.h"

#include <QPointer>

#include "app/navigator.h"
#include "app/state_models.h"
#include "helpers/host_call.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "splash/splash_screen_notifier.h"

namespace onboarding {
namespace {

// The screen's page is the navigator's top route (no other screen pushed over it).
bool isShownOnTop(QWidget* screen) {
    Navigator* navigator = Navigator::rootOf(screen);
    if (!navigator) {
        return false;
    }
    Route* top = navigator->topRoute();
    return top && top == navigator->routeOf(screen);
}

}  // namespace

void requestClose(QWidget* context, std::function<void(bool stillShown)> then) {
    const PlatformServices& services = PlatformServices::current();
    platform::HostBridge* bridge = services.hostBridge;
    if (!services.isIOS()) {
        if (bridge) {
            bridge->dismiss();
        }
        then(true);
        return;
    }
    if (!bridge) {
        then(true);
        return;
    }
    QPointer<QWidget> screen(context);
    callHost(QStringLiteral("close"), QStringLiteral("close"),
             platform::HostValue::map({{QStringLiteral("data"), QStringLiteral("EKyc Closing")}}),
             context, kCloseAnswerLimit,
             [screen, then = std::move(then)](const platform::HostAnswer& answer) {
                 if (!screen) {
                     return;
                 }
                 // The customer may have moved on while the host was silent: the answer then
                 // belongs to a screen that is no longer shown and changes nothing.
                 const bool stillShown = isMounted(screen) && isShownOnTop(screen);
                 // An error, "not implemented" or no answer in time counts like any answer
                 // other than "true".
                 platform::HostBridge* current = PlatformServices::current().hostBridge;
                 if (stillShown && answer.isText(u"true") && current) {
                     current->dismiss();
                 }
                 then(stillShown);
             });
}

void leaveToWaitingScreen(QWidget* context) {
    StateModels::of<SplashScreenNotifier>().setAppInForeground();
    NavigatorHelper::pushNamed(context, QStringLiteral("/"));
}

}  // namespace onboarding
