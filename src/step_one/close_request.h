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
// each request waits for its own answer, so a host that answers only the first press of a
// double tap is still heard. An answer acts while the screen's page is the top page (a toast or
// an alert over it is no page): its text "true" dismisses the module's view and then `leave`
// gives way to the waiting screen; any other success only leaves; an error or "not implemented"
// leaves the screen as it is. The first answer that leaves ends that back action, and the
// answers still due to it change nothing: a stale answer must not push the waiting screen again
// over whatever shows by then. Elsewhere than on iOS the view is dismissed and `leave` runs at
// once. The host may delete the view, or the whole module, as it dismisses it: `leave` then
// does not run.
class CloseRequest : public QObject {
public:
    CloseRequest(QWidget* screen, std::function<void()> leave);

    void send();

private:
    void onAnswer(int request, const platform::HostAnswer& answer);
    // Ends the back action: dismisses the view first when asked to, then runs `_leave` if the
    // screen still stands.
    void end(bool dismissFirst);

    QWidget* _screen;
    std::function<void()> _leave;
    int _sent = 0;
    // The requests up to this one belong to a back action that has ended.
    int _endedThrough = 0;
};

// Tells the waiting screen's model that the app is in front again and pushes "/" over the
// current screen.
void leaveToWaitingScreen(QWidget* context);

}  // namespace onboarding
