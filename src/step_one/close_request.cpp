#include "step_one/close_request.h"

#include "app/navigator.h"
#include "app/state_models.h"
#include "helpers/console_log.h"
#include "helpers/host_call.h"
#include "helpers/module_dismissal.h"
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

CloseRequest::CloseRequest(QWidget* screen, std::function<void()> leave)
    : QObject(screen), _screen(screen), _leave(std::move(leave)) {}

void CloseRequest::send() {
    const PlatformServices& services = PlatformServices::current();
    if (!services.isIOS() || !services.hostBridge) {
        end(!services.isIOS());
        return;
    }
    const int request = ++_sent;
    // This object goes with the screen, and the call's handler with it: a late answer never
    // reaches a screen that has gone.
    callHost(QStringLiteral("close"), QStringLiteral("close"),
             platform::HostValue::map({{QStringLiteral("data"), QStringLiteral("EKyc Closing")}}),
             this,
             [this, request](const platform::HostAnswer& answer) { onAnswer(request, answer); });
}

void CloseRequest::onAnswer(int request, const platform::HostAnswer& answer) {
    // The customer pressed the back arrow again meanwhile: that request's answer decides.
    if (request != _sent) {
        return;
    }
    // The customer may have moved on while the host was silent: the answer then belongs to a
    // screen that is no longer shown and changes nothing.
    if (!isMounted(_screen) || !isShownOnTop(_screen)) {
        return;
    }
    if (answer.isError()) {
        consoleLog(QStringLiteral("Close request failed: ") + answer.errorCode());
        return;
    }
    if (answer.isNotImplemented()) {
        consoleLog(QStringLiteral("Close request failed: the host does not handle it"));
        return;
    }
    end(answer.isText(u"true"));
}

void CloseRequest::end(bool dismissFirst) {
    // This object may go with the screen inside the dismissal.
    if (dismissFirst && !dismissModuleView(_screen)) {
        return;
    }
    _leave();
}

void leaveToWaitingScreen(QWidget* context) {
    StateModels::of<SplashScreenNotifier>().setAppInForeground();
    NavigatorHelper::pushNamed(context, QStringLiteral("/"));
}

}  // namespace onboarding
