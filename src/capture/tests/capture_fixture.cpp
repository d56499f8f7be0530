/*
 * Test fixture that starts a capture module, drives it with host settings messages and answers its
 * host calls on the fake bridge. start() tears down any previous module, deferred deletions
 * included, then builds a fresh one, shows it and begins recording toast texts as sheets appear on
 * the primary navigator. The answer helpers pump the event queue after answering, so the module
 * has reacted before a test checks it.
 */
#include "capture/tests/capture_fixture.h"

#include <QApplication>
#include <QPointer>
#include <memory>

#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "helpers/toast_sheet.h"
#include "test_support/road/module_queries.h"

namespace onboarding::testing {

void CaptureTest::start(const QString& screen, platform::OperatingSystem os, const QString& extra,
                        std::optional<std::vector<platform::SimulatedCamera>> cameras) {
    // One module at a time: a test that starts again ends the previous run first.
    module.reset();
    // Runs pending deleteLater deletions of the old module before the camera service and helpers
    // are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cameraService.reset();
    NavigatorHelper::resetForTests();
    ToastHelper::resetForTests();
    makeModule(os, cameras ? std::move(*cameras) : camerasFilmingTheCard(), sandboxDeployment());
    module->view()->resize(390, 844);
    module->view()->show();
    QApplication::processEvents();
    collectToastTexts(toasts);
    everyToast.clear();
    Navigator* navigator = Navigator::primary();
    auto seen = std::make_shared<QList<QPointer<QWidget>>>();
    // topRouteChanged rescans the whole route stack, so the QPointer list in `seen` makes each
    // sheet count once in everyToast; the navigator as context drops the connection with it.
    QObject::connect(navigator, &Navigator::topRouteChanged, navigator, [this, navigator, seen] {
        for (Route* route : navigator->routes()) {
            auto* sheet = qobject_cast<ToastSheet*>(route->widget());
            if (sheet && !seen->contains(sheet)) {
                seen->append(sheet);
                everyToast << sheet->message();
            }
        }
    });
    if (!screen.isEmpty()) {
        sendSettings(screen, extra);
    }
}

void CaptureTest::sendSettings(const QString& screen, const QString& extra) {
    // For screen "/s" and extra "\"a\":1" the message is {"screen_id":"/s","env":"dev","a":1}.
    QString message = QStringLiteral(R"({"screen_id":"%1","env":"dev")").arg(screen);
    if (!extra.isEmpty()) {
        message += QLatin1Char(',') + extra;
    }
    message += QLatin1Char('}');
    bridge.callModule(QStringLiteral("config"), QStringLiteral("set_config"), message);
    QApplication::processEvents();
}

QString CaptureTest::sandboxSettings() const {
    return QStringLiteral(R"({"tarsk_url":"%1","tarsk_token_key":"%2","tarsk_xcsrf_token":"%3"})")
        .arg(sandbox->tarskBaseUrl(), sandbox->tarskTokenKey(), sandbox->tarskCsrfToken());
}

bool CaptureTest::answerInitChannel(const platform::HostAnswer& answer) {
    const bool answered = bridge.answerNext(QStringLiteral("init_channel"), answer);
    QApplication::processEvents();
    return answered;
}

std::vector<platform::FakeHostBridge::RecordedCall> CaptureTest::closeCaptureCalls() const {
    std::vector<platform::FakeHostBridge::RecordedCall> calls;
    for (const auto& call : bridge.callsOn(QStringLiteral("close"))) {
        if (call.method == QLatin1String("close_capture")) {
            calls.push_back(call);
        }
    }
    return calls;
}

bool CaptureTest::answerLastMessage(const platform::HostAnswer& answer) {
    const auto& calls = bridge.calls();
    // Walks all channels from newest to oldest; `i-- > 0` stops at index 0 without unsigned
    // underflow.
    for (std::size_t i = calls.size(); i-- > 0;) {
        if (calls[i].method == QLatin1String("close_capture")) {
            const bool answered = bridge.answer(i, answer);
            QApplication::processEvents();
            return answered;
        }
    }
    return false;
}

}  // namespace onboarding::testing
