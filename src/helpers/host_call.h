// Calling the host, with or without a time limit.
//
// The host bridge waits for an answer for ever, and a host that never answers would leave a
// screen waiting for good. `callHost` makes the same call as `HostBridge::invokeMethod` on the
// module's host bridge, but when no answer has come within `limit` (on the module clock,
// `Clock::instance()`), `onAnswer` gets the error "timeout" instead and an answer that arrives
// later is ignored. `onAnswer` runs exactly once, unless `context` was given and has been
// destroyed by then: then nothing runs, as with the bridge.
//
// What a call keeps (the handler and its limit's timer) is freed when the answer comes, when the
// limit fires, when `context` goes or, at the latest, with the host bridge. A call without a
// limit is for the host's answers that may rightly take as long as the host's user does; its
// handler is still freed as soon as `context` goes, not only with the bridge.
//
// Every call reaches the host's own code before it returns, and the host may end the module's
// view, or the whole module, in there: `standsAfterHostCall` tells the caller whether it may go
// on. A page does not call the host while it is being built: the navigator that builds it is
// still at work, so a page that asks the host as it opens does so from the event loop.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "helpers/clock.h"
#include "platform/host_bridge/host_bridge.h"

namespace onboarding {

inline const QString kHostCallTimeout = QStringLiteral("timeout");

// Without a host bridge (no module runs) `onAnswer` gets the error "unavailable" at once.
void callHost(const QString& channel, const QString& method, const platform::HostValue& argument,
              const QObject* context, Milliseconds limit, platform::HostReply onAnswer);
// The same call with no limit: `onAnswer` gets the host's answer however late it comes.
void callHost(const QString& channel, const QString& method, const platform::HostValue& argument,
              const QObject* context, platform::HostReply onAnswer);

// Runs `call`, which reaches the host's own code (an event it is sent, the dismissal of the
// view): the host may delete the module's view, or the whole module, before it returns. True
// when `caller` still stands afterwards and is still mounted: for a screen that means the view
// that holds it and the module stand too; for a state model, that the module stands. False
// without a caller.
bool standsAfterHostCall(const QObject* caller, const std::function<void()>& call);

}  // namespace onboarding
