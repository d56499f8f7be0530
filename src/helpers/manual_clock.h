// A clock that moves only when told: tests advance it and the due timers fire in order, each
// seeing now() at its own due time. It installs itself as `Clock::instance()` while it lives and
// restores the clock it replaced when it goes.
#pragma once

#include <vector>

#include "helpers/clock.h"

namespace onboarding {

class ManualClock final : public Clock {
public:
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    Milliseconds now() const override { return _now; }
    Timer singleShot(Milliseconds delay, std::function<void()> action,
                     QObject* guard = nullptr) override;
    Timer periodic(Milliseconds interval, std::function<void()> action,
                   QObject* guard = nullptr) override;

    // Fires every timer that falls due within the step, timers started meanwhile included.
    void advance(Milliseconds step);
    // Timers that have not ended or been cancelled.
    int pendingTimers() const;

private:
    struct Entry {
        Milliseconds due;
        quint64 order;
        std::shared_ptr<TimerState> state;
    };
    Timer add(std::shared_ptr<TimerState> state);

    Milliseconds _now{0};
    quint64 _nextOrder = 0;
    std::vector<Entry> _entries;
    Clock* _previous = nullptr;
};

}  // namespace onboarding
