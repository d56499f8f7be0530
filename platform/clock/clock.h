// The one source of time of the module, the camera service and (through an adapter) the
// verification engine: now() and one-shot and periodic timers.
//
// Everyone asks `Clock::instance()`; it is the system clock (Qt timers on the UI loop) unless a
// test installs another one. `ManualClock` (platform/clock/manual_clock.h) installs itself while
// it lives, so a test can run a 60 s time-out, a 7 s countdown or an 8 s recording by calling
// `advance()`. `Clock::setInstance(nullptr)` restores the system clock.
//
// Timers belong to the UI thread. now() may be read from any thread (the engine's workers do).
//
// A timer may be given a guard object: its action then runs only while the guard is mounted
// (platform/clock/timer_guard.h), so nothing fires into a screen that has gone. Dropping a `Timer`
// handle does not stop the timer; `cancel()` does.
#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

namespace platform {

using Milliseconds = std::chrono::milliseconds;

// What a clock keeps for one started timer; shared by the clock and the caller's handle.
struct TimerState {
    bool active = true;
    bool periodic = false;
    Milliseconds interval{0};
    QPointer<QObject> guard;
    bool guarded = false;
    std::function<void()> action;
    std::function<void()> stop;  // set by the clock that runs the timer

    // Runs the action unless the guard has gone; a one-shot timer ends first.
    void fire();
};

// The caller's handle of a started timer. Copies refer to the same timer.
class Timer {
public:
    Timer() = default;
    explicit Timer(std::shared_ptr<TimerState> state) : _state(std::move(state)) {}

    void cancel();
    bool isActive() const { return _state && _state->active; }

private:
    std::shared_ptr<TimerState> _state;
};

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time since an arbitrary start.
    virtual Milliseconds now() const = 0;
    virtual Timer singleShot(Milliseconds delay, std::function<void()> action,
                             QObject* guard = nullptr) = 0;
    virtual Timer periodic(Milliseconds interval, std::function<void()> action,
                           QObject* guard = nullptr) = 0;

    static Clock& instance();
    // nullptr restores the system clock. Returns the clock installed before.
    static Clock* setInstance(Clock* clock);

protected:
    static std::shared_ptr<TimerState> makeState(Milliseconds interval, bool periodic,
                                                 std::function<void()> action, QObject* guard);
};

}  // namespace platform
