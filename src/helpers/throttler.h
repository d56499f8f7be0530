// Runs an action at most once per interval: a call inside the interval is dropped for good.
// The interval timer comes from `Clock::instance()`. The owner disposes it when its screen goes
// (the destructor does too).
#pragma once

#include <functional>

#include "helpers/clock.h"

namespace onboarding {

class Throttler {
public:
    explicit Throttler(int milliseconds) : _milliseconds(milliseconds) {}
    ~Throttler() { dispose(); }
    Throttler(const Throttler&) = delete;
    Throttler& operator=(const Throttler&) = delete;

    int milliseconds() const { return _milliseconds; }

    void run(const std::function<void()>& action) {
        if (_timer.isActive()) {
            return;
        }
        _timer.cancel();
        // The timer only marks the end of the interval; start it first so that an action that
        // calls run() again is dropped.
        _timer = Clock::instance().singleShot(Milliseconds(_milliseconds), [] {});
        if (action) {
            action();
        }
    }

    void dispose() { _timer.cancel(); }

    bool isPending() const { return _timer.isActive(); }

private:
    Timer _timer;
    int _milliseconds;
};

}  // namespace onboarding
