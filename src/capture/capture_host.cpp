/*
 * Shared host-side steps of the capture screens. They give the service path and the acceptance
 * test for a card upload, and they make the close-channel calls that hand over a result or end
 * capture mode. leaveCaptureMode dismisses the module view at once on platforms other than iOS. On
 * iOS it first asks the host to close, and the host's answer decides whether the dismissal
 * happens.
 */
#include "capture/capture_host.h"

#include <QApplication>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include "app/navigator.h"
#include "app/route.h"
#include "app/route_names.h"
#include "capture/capture_result_message.h"
#include "helpers/app_config.h"
#include "helpers/console_log.h"
#include "helpers/host_call.h"
#include "helpers/module_dismissal.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"

namespace onboarding {

// Example: parseType "front" and a faceIdType of "a&b" give
// rest/v1/services/parse?parseType=front&faceIdType=a%26b. A missing faceIdType gives an empty
// value. parseType itself goes in unencoded.
QString cardParsePath(const QString& parseType) {
    const QString faceIdType = AppConfig::instance().faceIdType().value_or(QString());
    // Encoded: a host value must not add members to the query or change the path.
    return QStringLiteral("rest/v1/services/parse?parseType=") + parseType +
           QStringLiteral("&faceIdType=") +
           QString::fromLatin1(QUrl::toPercentEncoding(faceIdType));
}

// A missing statusCode, a string "0" or a floating 0.0 all count as refused, as does any
// non-object body or any status other than 200.
bool isAcceptedCardAnswer(int httpStatus, const Json& answer) {
    if (httpStatus != 200 || !answer.is_object()) {
        return false;
    }
    const auto it = answer.find("statusCode");
    return it != answer.end() && it->is_number_integer() && it->get<qint64>() == 0;
}

void sendCaptureResult(const QString& message, const QObject* context,
                       std::function<void(const platform::HostAnswer&)> onAnswer) {
    platform::HostBridge* bridge = PlatformServices::current().hostBridge;
    // With no host bridge the message is dropped and onAnswer never runs.
    if (!bridge) {
        return;
    }
    bridge->invokeMethod(kCloseChannel, kCloseCaptureMethod, message, context,
                         [onAnswer = std::move(onAnswer)](const platform::HostAnswer& answer) {
                             // An empty onAnswer is allowed, and the answer is then ignored.
                             if (onAnswer) {
                                 onAnswer(answer);
                             }
                         });
}

void leaveCaptureMode(QWidget* page, std::function<void()> onCloseFailed) {
    QPointer<QWidget> self(page);
    // The dismissal first, as asked; the waiting screen then only where the page still stands
    // (the host may have deleted the view, or the module, inside the dismissal).
    auto leave = [self](bool dismissFirst) {
        if (dismissFirst && !dismissModuleView(self)) {
            return;
        }
        if (self && isMounted(self)) {
            NavigatorHelper::pushReplacementNamed(self, routes::kWaitingScreen);
        }
    };
    // On platforms other than iOS there is no close call, so onCloseFailed is never run there.
    if (!PlatformServices::current().isIOS()) {
        leave(true);
        return;
    }
    callHost(kCloseChannel, QStringLiteral("close"),
             platform::HostValue::map({{QStringLiteral("data"), QStringLiteral("EKyc Closing")}}),
             page,
             [leave, onCloseFailed = std::move(onCloseFailed)](const platform::HostAnswer& answer) {
                 // A failed call runs onCloseFailed instead of leaving. If no onCloseFailed was
                 // given, the failure goes on to leave with the answer's own text.
                 if (!answer.isSuccess() && onCloseFailed) {
                     onCloseFailed();
                     return;
                 }
                 // Only an answer that is the text "true" dismisses first. Any other answer just
                 // replaces the page with the waiting screen.
                 leave(answer.isText(u"true"));
             });
}

void takeOverBackAction(QWidget* page, std::function<void()> onBack) {
    Navigator* navigator = Navigator::rootOf(page);
    Route* route = navigator ? navigator->routeOf(page) : nullptr;
    // A page with no navigator, or with no route on it, keeps the default back action.
    if (!route) {
        return;
    }
    // The handler returns true whether or not the page still exists. It runs onBack only while the
    // page does exist.
    route->setBackHandler([self = QPointer<QWidget>(page), onBack = std::move(onBack)] {
        if (self) {
            consoleLog(QStringLiteral("ON WILL POP"));
            onBack();
        }
        return true;
    });
}

void dropKeyboardFocus() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
}

}  // namespace onboarding
