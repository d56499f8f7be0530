#include "platform/clock/clock.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>

#include "platform/clock/timer_guard.h"

namespace platform {

void TimerState::fire() {
    if (!active) {
        return;
    }
    if (!periodic) {
        active = false;
    }
    if (guarded && !isMounted(guard.data())) {
        active = false;
        if (stop) {
            stop();
        }
        return;
    }
    // The action may cancel its own timer or drop the last handle; keep it alive meanwhile.
    auto run = action;
    run();
}

void Timer::cancel() {
    if (_state && _state->active) {
        _state->active = false;
        if (_state->stop) {
            _state->stop();
        }
    }
}

std::shared_ptr<TimerState> Clock::makeState(Milliseconds interval, bool periodic,
                                             std::function<void()> action, QObject* guard) {
    auto state = std::make_shared<TimerState>();
    state->interval = interval;
    state->periodic = periodic;
    state->action = std::move(action);
    state->guard = guard;
    state->guarded = guard != nullptr;
    return state;
}

namespace {

// Qt timers on the UI event loop. A timer object lives as long as its timer runs and is parented
// to the guard when there is one, so a deleted screen takes its timers with it.
class SystemClock final : public Clock {
public:
    SystemClock() { _elapsed.start(); }

    Milliseconds now() const override { return Milliseconds(_elapsed.elapsed()); }

    Timer singleShot(Milliseconds delay, std::function<void()> action, QObject* guard) override {
        return start(makeState(delay, false, std::move(action), guard));
    }
    Timer periodic(Milliseconds interval, std::function<void()> action, QObject* guard) override {
        return start(makeState(interval, true, std::move(action), guard));
    }

private:
    Timer start(std::shared_ptr<TimerState> state) {
        auto* timer = new QTimer(state->guard.data());
        timer->setSingleShot(!state->periodic);
        timer->setInterval(state->interval);
        QPointer<QTimer> handle(timer);
        state->stop = [handle] {
            if (handle) {
                handle->stop();
                handle->deleteLater();
            }
        };
        QObject::connect(timer, &QTimer::timeout, timer, [state, handle] {
            state->fire();
            if (!state->active && handle) {
                handle->deleteLater();
            }
        });
        // A screen deleted with its timers ends them too.
        std::weak_ptr<TimerState> weak = state;
        QObject::connect(timer, &QObject::destroyed, [weak] {
            if (auto s = weak.lock()) {
                s->active = false;
            }
        });
        timer->start();
        return Timer(std::move(state));
    }

    QElapsedTimer _elapsed;
};

// Atomic because the engine's workers read the time while a test may install its clock.
std::atomic<Clock*>& installedClock() {
    static std::atomic<Clock*> clock{nullptr};
    return clock;
}

}  // namespace

Clock& Clock::instance() {
    if (Clock* clock = installedClock().load()) {
        return *clock;
    }
    static SystemClock system;
    return system;
}

Clock* Clock::setInstance(Clock* clock) {
    return installedClock().exchange(clock);
}

}  // namespace platform
