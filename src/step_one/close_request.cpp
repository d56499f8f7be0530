#include "step_one/close_request.h"

#include <QPointer>

#include "app/state_models.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "splash/splash_screen_notifier.h"

namespace onboarding {
namespace {

bool answeredTrue(const platform::HostAnswer& answer) {
    return answer.isSuccess() && answer.value().isText() &&
           answer.value().toText() == QLatin1String("true");
}

}  // namespace

void requestClose(QWidget* context, std::function<void()> then) {
    const PlatformServices& services = PlatformServices::current();
    platform::HostBridge* bridge = services.hostBridge;
    if (!services.isIOS()) {
        if (bridge) {
            bridge->dismiss();
        }
        then();
        return;
    }
    if (!bridge) {
        then();
        return;
    }
    QPointer<QWidget> screen(context);
    bridge->invokeMethod(
        QStringLiteral("close"), QStringLiteral("close"),
        platform::HostValue::map({{QStringLiteral("data"), QStringLiteral("EKyc Closing")}}),
        context, [screen, bridge, then = std::move(then)](const platform::HostAnswer& answer) {
            if (!screen || !isMounted(screen)) {
                return;
            }
            // An error or "not implemented" counts like any answer other than "true".
            if (answeredTrue(answer)) {
                bridge->dismiss();
            }
            then();
        });
}

void leaveToWaitingScreen(QWidget* context) {
    StateModels::of<SplashScreenNotifier>().setAppInForeground();
    NavigatorHelper::pushNamed(context, QStringLiteral("/"));
}

}  // namespace onboarding
