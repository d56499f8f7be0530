// Runs an action once the calls have paused for the interval: each run() replaces the pending
// action and starts the interval again. The timer comes from `Clock::instance()`; with a guard the
// action is dropped once the guard's screen has gone, and the destructor cancels what is pending.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

#include "helpers/clock.h"

namespace onboarding {

class Debouncer {
public:
    explicit Debouncer(int milliseconds, QObject* guard = nullptr)
        : _milliseconds(milliseconds), _guard(guard) {}
    ~Debouncer() { cancel(); }
    Debouncer(const Debouncer&) = delete;
    Debouncer& operator=(const Debouncer&) = delete;

    int milliseconds() const { return _milliseconds; }

    void run(std::function<void()> action) {
        _timer.cancel();
        _timer = Clock::instance().singleShot(Milliseconds(_milliseconds), std::move(action),
                                              _guard.data());
    }

    void cancel() { _timer.cancel(); }

    bool isPending() const { return _timer.isActive(); }

private:
    Timer _timer;
    int _milliseconds;
    QPointer<QObject> _guard;
};

}  // namespace onboarding
