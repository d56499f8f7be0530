#include "demo/demo_taps.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>

#include "demo/mouse_tap.h"

namespace demo {
namespace {

// The topmost shown widget of that name: the newest page's, when an older page still holds one.
QWidget* shownWidget(QWidget* window, const QString& name) {
    const QList<QWidget*> found = window->findChildren<QWidget*>(name);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if ((*it)->isVisible()) {
            return *it;
        }
    }
    return nullptr;
}

// The keys a person uses in the demo's window: F2 (the next camera scene) and Escape (the
// system back action).
void pressKey(QWidget* window, const platform::HostValue& name, platform::HostReply reply) {
    const QString key = name.isText() ? name.toText() : QString();
    const int code = key == QLatin1String("F2")       ? Qt::Key_F2
                     : key == QLatin1String("Escape") ? Qt::Key_Escape
                                                      : 0;
    if (!window || code == 0) {
        reply(platform::HostAnswer::error(QStringLiteral("not_found"),
                                          QStringLiteral("the keys are F2 and Escape")));
        return;
    }
    reply(platform::HostAnswer::success(true));
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, code, Qt::NoModifier);
    QApplication::sendEvent(target, &up);
}

}  // namespace

void installTapChannel(platform::HostBridge& bridge, QWidget* window) {
    QPointer<QWidget> shown(window);
    bridge.setMethodCallHandler(
        QString::fromLatin1(kDemoChannel),
        [shown](const platform::HostMethodCall& call, platform::HostReply reply) {
            if (call.method == QLatin1String("key")) {
                pressKey(shown, call.argument, std::move(reply));
                return;
            }
            if (call.method != QLatin1String("tap")) {
                reply(platform::HostAnswer::notImplemented());
                return;
            }
            QWidget* target = shown && call.argument.isText()
                                  ? shownWidget(shown, call.argument.toText())
                                  : nullptr;
            if (!target) {
                reply(platform::HostAnswer::error(QStringLiteral("not_found"),
                                                  QStringLiteral("no shown control of that name")));
                return;
            }
            // Answered first: the press may replace the page and its control.
            reply(platform::HostAnswer::success(true));
            tapCentre(target);
        });
}

}  // namespace demo
