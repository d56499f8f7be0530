#include "step_one/close_request.h"

#include "apis/log_masking.h"
#include "app/navigator.h"
#include "app/route_names.h"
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

// The screen's page is the navigator's top page: toasts, alerts and sheets above it are popups,
// which leave it showing, so they do not count.
bool isTopPage(QWidget* screen) {
    const Navigator* navigator = Navigator::rootOf(screen);
    const Route* own = navigator ? navigator->routeOf(screen) : nullptr;
    return own && own == navigator->topPage();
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
    // An earlier answer has already dismissed the view or pushed the waiting screen.
    if (request <= _endedThrough) {
        return;
    }
    // The customer may have moved on while the host was silent: the answer then belongs to a
    // screen that is no longer shown and changes nothing.
    if (!isMounted(_screen) || !isTopPage(_screen)) {
        return;
    }
    if (answer.isError()) {
        consoleLog(QStringLiteral("Close request failed: ") + loggableText(answer.errorCode()));
        return;
    }
    if (answer.isNotImplemented()) {
        consoleLog(QStringLiteral("Close request failed: the host does not handle it"));
        return;
    }
    end(answer.isText(u"true"));
}

void CloseRequest::end(bool dismissFirst) {
    // Before the dismissal: this object may go with the screen inside it.
    _endedThrough = _sent;
    if (dismissFirst && !dismissModuleView(_screen)) {
        return;
    }
    _leave();
}

void leaveToWaitingScreen(QWidget* context) {
    StateModels::of<SplashScreenNotifier>().setAppInForeground();
    NavigatorHelper::pushNamed(context, routes::kWaitingScreen);
}

}  // namespace onboarding
