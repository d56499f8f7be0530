// SIGTERM and SIGINT end the demo as closing its window does: the event loop ends, and the
// module, the sandbox and the files they made (the module's private folder, the sandbox's
// certificate file) go in order. The exit code is 128 plus the signal's number, as a shell
// reports a program stopped by it. A second signal while the demo ends stops it at once.
//
// A signal handler may do next to nothing, so it writes the signal's number into a pipe that
// the event loop watches (the self-pipe pattern); the loop then quits.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace demo {

class StopSignals final : public QObject {
    Q_OBJECT
public:
    // Takes over SIGTERM, and SIGINT unless it was ignored (a job started in the background
    // keeps ignoring it). Made once, before the event loop runs.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

private:
    void stop();

    QSocketNotifier* _notifier = nullptr;
};

}  // namespace demo
