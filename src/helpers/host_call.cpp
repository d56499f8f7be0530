#include "helpers/host_call.h"

#include <QPointer>

#include <memory>

#include "helpers/platform_services.h"

namespace onboarding {
namespace {

// What the answer and the time limit share: whichever comes first ends the call.
struct PendingCall {
    bool ended = false;
    bool guarded = false;
    QPointer<const QObject> context;
    platform::HostReply onAnswer;

    void end(const platform::HostAnswer& answer) {
        if (ended) {
            return;
        }
        ended = true;
        // Moved out: the caller's handler may start the next call from inside.
        platform::HostReply reply = std::move(onAnswer);
        if (reply && !(guarded && context.isNull())) {
            reply(answer);
        }
    }
};

}  // namespace

void callHost(const QString& channel, const QString& method, const platform::HostValue& argument,
              const QObject* context, Milliseconds limit, platform::HostReply onAnswer) {
    platform::HostBridge* bridge = PlatformServices::current().hostBridge;
    auto call = std::make_shared<PendingCall>();
    call->guarded = context != nullptr;
    call->context = context;
    call->onAnswer = std::move(onAnswer);
    if (!bridge) {
        call->end(platform::HostAnswer::error(QStringLiteral("unavailable"),
                                              QStringLiteral("There is no host to call")));
        return;
    }
    // Started before the call, so that a host answering inside the call finds it to cancel.
    // The timer holds the call and the bridge's reply holds the timer; neither way round holds
    // the other twice, so nothing keeps itself alive.
    Timer limitTimer = Clock::instance().singleShot(limit, [call, limit] {
        call->end(platform::HostAnswer::error(
            kHostCallTimeout,
            QStringLiteral("The host did not answer within %1 ms").arg(limit.count())));
    });
    bridge->invokeMethod(channel, method, argument, context,
                         [call, limitTimer](const platform::HostAnswer& answer) mutable {
                             limitTimer.cancel();
                             call->end(answer);
                         });
}

}  // namespace onboarding
