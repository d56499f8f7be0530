// The seconds left of a face video: 7 down to 0, one a second, and on the tick after 0 the
// recording is over (about 8 s of video). The liveness session of both face pages records with
// it. The ticks run on `Clock::instance()` and stop when the owner goes (the counter is a child
// of its session and is guarded by it).
#pragma once

#include <QObject>
#include <QString>

#include "helpers/clock.h"

namespace onboarding {

class LivenessRecordingCounter : public QObject {
    Q_OBJECT
public:
    static constexpr int kFirstSecond = 7;
    static constexpr Milliseconds kTick{1000};

    explicit LivenessRecordingCounter(QObject* parent);
    ~LivenessRecordingCounter() override;

    int seconds() const { return _seconds; }
    // The time as the pages show it: "00:0" followed by the seconds (one digit).
    QString text() const;
    bool isRunning() const { return _timer.isActive(); }

    // Counts from the current figure: a tick that finds a figure above 0 lowers it (changed),
    // the tick that finds 0 stops the counter (finished). Starting while running does nothing.
    void start();
    // Stops counting and puts the figure back to 7 (changed).
    void reset();
    void stop() { _timer.cancel(); }

signals:
    void changed();
    void finished();

private:
    void tick();

    int _seconds = kFirstSecond;
    Timer _timer;
};

}  // namespace onboarding
