// Leaving the module from its first screen: on iOS the host is asked with "close" on channel
// "close" and only its answer "true" dismisses the module's view; elsewhere the view is
// dismissed at once. Afterwards the waiting screen is pushed for the host's next settings.
#pragma once

#include <QWidget>
#include <functional>

namespace onboarding {

// Sends the request (iOS) or dismisses at once, then runs `then`, also when the host answers
// anything but the text "true" or the call fails. `then` never runs if the host never answers,
// or after the context has gone.
void requestClose(QWidget* context, std::function<void()> then);

// Tells the waiting screen's model that the app is in front again and pushes "/" over the
// current screen.
void leaveToWaitingScreen(QWidget* context);

}  // namespace onboarding
