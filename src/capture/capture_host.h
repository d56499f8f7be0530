// What the capture mode's pages and models share when they talk to the Tarsk service and to
// the host.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "apis/models/json_fields.h"
#include "helpers/clock.h"
#include "platform/host_bridge/host_bridge.h"

namespace onboarding {

// How long a host's "init_channel" answer may take before it counts as failed.
inline constexpr Milliseconds kInitChannelLimit{10'000};

// The Tarsk parse path of a card side; the host's face-ID type is percent-encoded.
QString cardParsePath(const QString& parseType);

// An HTTP 200 answer whose "statusCode" is present and 0.
bool isAcceptedCardAnswer(int httpStatus, const Json& answer);

// Hands a result to the host on "close"/"close_capture" without waiting; `onAnswer` runs if
// the host answers while `context` lives. Errors of the call are ignored.
void sendCaptureResult(const QString& message, const QObject* context,
                       std::function<void(const platform::HostAnswer&)> onAnswer);

// Leaves a capture page for the waiting screen "/": on iOS after the host's answer to "close",
// however long the host takes (its "true" dismisses the module's view), elsewhere after
// dismissing the view at once. A "close" call that fails (no handler, an error) leads out too,
// unless `onCloseFailed` is given: then the page stays and that runs instead.
void leaveCaptureMode(QWidget* page, std::function<void()> onCloseFailed = {});

// Takes over the system back action of the page's route: "ON WILL POP" is logged and `onBack`
// runs while the page lives, and the route is never popped by the action itself. Nothing
// happens for a page that is not on a navigator.
void takeOverBackAction(QWidget* page, std::function<void()> onBack);

// Drops the keyboard focus (a new, empty focus target), as before every result message.
void dropKeyboardFocus();

}  // namespace onboarding
