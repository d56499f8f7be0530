#include "helpers/host_call.h"

#include <QPointer>
#include <optional>

#include "helpers/mounted.h"
#include "helpers/platform_services.h"

namespace onboarding {
namespace {

// One call that waits for the host's answer or its time limit (if it has one), whichever comes
// first.
//
// It is a child of the host bridge, so it goes with the bridge at the latest; it also goes when
// its answer comes, when its limit fires and when the caller's context goes. The limit's timer
// is guarded by it (on the system clock the timer object is its child), and the bridge's reply
// holds only a weak pointer to it: nothing here keeps itself alive.
class PendingCall final : public QObject {
public:
    PendingCall(platform::HostBridge* bridge, const QObject* context, platform::HostReply onAnswer)
        : QObject(bridge), _onAnswer(std::move(onAnswer)) {
        if (context) {
            // The context's answer will never be heard: free what the caller's handler holds now.
            connect(context, &QObject::destroyed, this, [this] { finish(); });
        }
    }

    void startLimit(Milliseconds limit) {
        QPointer<PendingCall> self(this);
        _limitTimer = Clock::instance().singleShot(
            limit,
            [self, limit] {
                if (self) {
                    self->end(platform::HostAnswer::error(
                        kHostCallTimeout,
                        QStringLiteral("The host did not answer within %1 ms").arg(limit.count())));
                }
            },
            this);
    }

    void end(const platform::HostAnswer& answer) {
        if (_ended) {
            return;
        }
        // Moved out and ended first: the caller's handler may start the next call, or delete its
        // context, from inside.
        platform::HostReply reply = std::move(_onAnswer);
        finish();
        if (reply) {
            reply(answer);
        }
    }

private:
    void finish() {
        if (_ended) {
            return;
        }
        _ended = true;
        _onAnswer = nullptr;
        _limitTimer.cancel();
        // Later, not now: this may run inside the limit timer's own firing.
        deleteLater();
    }

    bool _ended = false;
    platform::HostReply _onAnswer;
    Timer _limitTimer;
};

void startHostCall(const QString& channel, const QString& method,
                   const platform::HostValue& argument, const QObject* context,
                   std::optional<Milliseconds> limit, platform::HostReply onAnswer) {
    platform::HostBridge* bridge = PlatformServices::current().hostBridge;
    if (!bridge) {
        if (onAnswer) {
            onAnswer(platform::HostAnswer::error(QStringLiteral("unavailable"),
                                                 QStringLiteral("There is no host to call")));
        }
        return;
    }
    auto* call = new PendingCall(bridge, context, std::move(onAnswer));
    if (limit) {
        // Started before the call, so that a host answering inside the call finds it to cancel.
        call->startLimit(*limit);
    }
    QPointer<PendingCall> pending(call);
    // The bridge drops the answer itself when the context has gone.
    bridge->invokeMethod(channel, method, argument, context,
                         [pending](const platform::HostAnswer& answer) {
                             if (pending) {
                                 pending->end(answer);
                             }
                         });
}

}  // namespace

void callHost(const QString& channel, const QString& method, const platform::HostValue& argument,
              const QObject* context, Milliseconds limit, platform::HostReply onAnswer) {
    startHostCall(channel, method, argument, context, limit, std::move(onAnswer));
}

void callHost(const QString& channel, const QString& method, const platform::HostValue& argument,
              const QObject* context, platform::HostReply onAnswer) {
    startHostCall(channel, method, argument, context, std::nullopt, std::move(onAnswer));
}

bool standsAfterHostCall(const QObject* caller, const std::function<void()>& call) {
    QPointer<const QObject> stands(caller);
    call();
    return stands && isMounted(stands);
}

}  // namespace onboarding
