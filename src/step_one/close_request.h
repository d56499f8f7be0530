// Leaving the module from its first screen: on iOS the host is asked with "close" on channel
// "close" and only its answer "true" dismisses the module's view; elsewhere the view is
// dismissed at once. Afterwards the waiting screen is pushed for the host's next settings.
#pragma once

#include <QObject>
#include <QWidget>
#include <functional>

#include "platform/host_bridge/host_bridge.h"

namespace onboarding {

// The close request of one screen, made as the screen's child.
//
// The host may take as long as its user does to answer (it may ask "leave the registration?"),
// so there is no time limit, and the screen stays usable meanwhile: each `send` asks again, and
// only the answer to the newest request counts. `leave` runs once the view has been dismissed
// (or kept) and the screen should give way to the waiting screen: at once elsewhere than on
// iOS; on iOS after any answer of the host (its text "true" dismisses the view first), provided
// the screen is still the one on top. An error or "not implemented" answer leaves the screen as
// it is; an answer that comes after the screen has been covered or has gone changes nothing.
// The host may delete the view, or the whole module, as it dismisses it: `leave` then does not
// run.
class CloseRequest : public QObject {
public:
    CloseRequest(QWidget* screen, std::function<void()> leave);

    void send();

private:
    void onAnswer(int request, const platform::HostAnswer& answer);
    // Dismisses the view first when asked to, then runs `_leave` if the screen still stands.
    void end(bool dismissFirst);

    QWidget* _screen;
    std::function<void()> _leave;
    int _sent = 0;
};

// Tells the waiting screen's model that the app is in front again and pushes "/" over the
// current screen.
void leaveToWaitingScreen(QWidget* context);

}  // namespace onboarding
