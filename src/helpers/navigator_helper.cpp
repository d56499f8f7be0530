#include "helpers/navigator_helper.h"

#include <QPointer>

#include "apis/log_masking.h"
#include "app/navigator.h"
#include "app/route_names.h"
#include "helpers/console_log.h"
#include "helpers/mounted.h"

namespace onboarding {
namespace {

QStringList& history() {
    static QStringList routingHistory;
    return routingHistory;
}

void dropLast() {
    if (!history().isEmpty()) {
        history().removeLast();
    }
}

}  // namespace

const QStringList& NavigatorHelper::routingHistory() {
    return history();
}

void NavigatorHelper::resetForTests() {
    history().clear();
}

void NavigatorHelper::addRoute(const QString& name) {
    history().append(name);
    consoleLog(QStringLiteral("After addRoute"));
    printRoutingHistory();
}

void NavigatorHelper::printRoutingHistory() {
    consoleLog(QStringLiteral("Routing history"));
    for (qsizetype i = 0; i < history().size(); ++i) {
        // A name may be the host's "screen_id".
        consoleLog(QStringLiteral("%1. %2").arg(i + 1).arg(
            loggableText(history().at(i), kLoggedSettingLimit)));
    }
}

bool NavigatorHelper::contains(const QString& name) {
    return history().contains(name);
}

void NavigatorHelper::pushNamed(QWidget* context, const QString& name,
                                const std::optional<QVariant>& arguments) {
    addRoute(name);
    consoleLog((arguments ? QStringLiteral("Push to the next screen with Args: ")
                          : QStringLiteral("Push to the next screen: ")) +
               name);
    if (Navigator* navigator = Navigator::of(context)) {
        navigator->pushNamed(name, arguments);
    }
}

void NavigatorHelper::pushReplacementNamed(QWidget* context, const QString& name,
                                           const std::optional<QVariant>& arguments) {
    consoleLog(QStringLiteral("Push replacement Named"));
    dropLast();
    addRoute(name);
    if (Navigator* navigator = Navigator::of(context)) {
        navigator->pushReplacementNamed(name, arguments);
    }
}

void NavigatorHelper::pop(QWidget* context) {
    dropLast();
    if (Navigator* navigator = Navigator::of(context)) {
        navigator->pop();
    }
}

void NavigatorHelper::popUntil(QWidget* context, const QString& name) {
    while (!history().isEmpty() && history().last() != name) {
        history().removeLast();
    }
    consoleLog(QStringLiteral("After popUntil"));
    printRoutingHistory();
    consoleLog(QStringLiteral("Pop util: ") + name);
    if (Navigator* navigator = Navigator::of(context)) {
        navigator->popUntilNamed(name);
    }
}

bool closeUnrecorded(QWidget* insideTheDialog, const QVariant& result) {
    if (!insideTheDialog || !isMounted(insideTheDialog)) {
        return false;
    }
    // From the innermost stack outwards: the first route that lies above the bottom of its stack
    // is the dialog. The bottom route of a page's own stack is the page's content, and that of
    // the module's navigator is never closed.
    for (const QWidget* w = insideTheDialog; w;) {
        auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w));
        if (!navigator) {
            w = w->parentWidget();
            continue;
        }
        Route* route = navigator->routeOf(insideTheDialog);
        if (route && route != navigator->routes().front()) {
            // A route opened by name is a screen of the flow, not a dialog: closing it here
            // would leave its name in the history.
            return route->requestedName().isEmpty() && navigator->removeRoute(route, result);
        }
        w = navigator->parentWidget();
    }
    return false;
}

void NavigatorHelper::pushNamedWithCallback(QWidget* context, std::function<void()> action) {
    addRoute(routes::kStepFourPointOne);
    Navigator* navigator = Navigator::of(context);
    if (!navigator) {
        return;
    }
    Route* route = navigator->pushNamed(routes::kStepFourPointOne, QVariant(QString()));
    if (!route || !action) {
        return;
    }
    QPointer<QWidget> screen(context);
    const bool guarded = context != nullptr;
    QObject::connect(route, &Route::finished, navigator,
                     [screen, guarded, action](const QVariant&) {
                         // A screen removed together with step 4.1 (popUntil) gets nothing.
                         if (guarded && !isMounted(screen.data())) {
                             return;
                         }
                         action();
                     });
}

}  // namespace onboarding
