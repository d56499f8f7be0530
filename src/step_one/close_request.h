// Leaving the module from its first screen: on iOS the host is asked with "close" on channel
// "close" and only its answer "true" dismisses the module's view; elsewhere the view is
// dismissed at once. Afterwards the waiting screen is pushed for the host's next settings.
#pragma once

#include <QWidget>
#include <functional>

#include "helpers/clock.h"

namespace onboarding {

// How long the host has to answer the close request.
inline constexpr Milliseconds kCloseAnswerLimit{5000};

// Sends the request (iOS) or dismisses at once, then runs `then` once, also when the host
// answers anything but the text "true", the call fails or no answer comes within the limit (an
// answer after the limit is ignored). `then` learns whether the context is still the screen on
// top: once another screen has been pushed over it, the answer dismisses nothing and the screen
// should not move. Nothing runs after the context has gone.
void requestClose(QWidget* context, std::function<void(bool stillShown)> then);

// Tells the waiting screen's model that the app is in front again and pushes "/" over the
// current screen.
void leaveToWaitingScreen(QWidget* context);

}  // namespace onboarding
