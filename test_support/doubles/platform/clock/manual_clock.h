// A clock that moves only when told: tests advance it and the due timers fire in order, each
// seeing now() at its own due time. It installs itself as `Clock::instance()` while it lives and
// restores the clock it replaced when it goes.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/clock/clock.h"

namespace platform {

class ManualClock final : public Clock {
public:
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    Milliseconds now() const override { return _now.load(); }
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
        std::uint64_t order;
        std::shared_ptr<TimerState> state;
    };
    Timer add(std::shared_ptr<TimerState> state);

    // Read by the engine's workers while the test's thread advances it.
    std::atomic<Milliseconds> _now{Milliseconds(0)};
    std::uint64_t _nextOrder = 0;
    std::vector<Entry> _entries;
    Clock* _previous = nullptr;
};

}  // namespace platform
