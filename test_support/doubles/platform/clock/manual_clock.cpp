/*
 * Stands in for the real clock: timers are kept as entries with a due time and a sequence number,
 * and nothing fires until a test calls advance. Each pass of advance drops cancelled entries,
 * picks the earliest due (ties go to the lower sequence number), sets now to that time and fires
 * it. For example, a periodic 4 ms timer under advance(10) from 0 fires at 4 and 8, and now ends
 * at 10.
 */
#include "platform/clock/manual_clock.h"

#include <algorithm>

#include "platform/clock/timer_guard.h"

namespace platform {

ManualClock::ManualClock() {
    _previous = Clock::setInstance(this);
}

ManualClock::~ManualClock() {
    Clock::setInstance(_previous);
}

Timer ManualClock::singleShot(Milliseconds delay, std::function<void()> action, QObject* guard) {
    return add(makeState(delay, false, std::move(action), guard));
}

Timer ManualClock::periodic(Milliseconds interval, std::function<void()> action, QObject* guard) {
    // Clamped to 1 ms so that a periodic timer always moves its due time forward and advance
    // cannot fire it forever at one instant.
    return add(makeState(std::max(interval, Milliseconds(1)), true, std::move(action), guard));
}

Timer ManualClock::add(std::shared_ptr<TimerState> state) {
    // Due time counts from now; the sequence number makes timers due at the same time fire in the
    // order they were started.
    _entries.push_back({_now.load() + state->interval, _nextOrder++, state});
    return Timer(std::move(state));
}

void ManualClock::advance(Milliseconds step) {
    const Milliseconds end = _now.load() + step;
    for (;;) {
        // Cancelled or ended timers are dropped on every pass, because a fired action may cancel
        // others.
        std::erase_if(_entries, [](const Entry& e) { return !e.state->active; });
        auto next =
            std::min_element(_entries.begin(), _entries.end(), [](const auto& a, const auto& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
        if (next == _entries.end() || next->due > end) {
            break;
        }
        // Set before firing so that the action reads its own due time from now().
        _now = next->due;
        auto state = next->state;
        if (state->periodic) {
            next->due += state->interval;
            // A fresh number puts the rescheduled timer behind others already due at the same
            // time.
            next->order = _nextOrder++;
        } else {
            _entries.erase(next);
        }
        // Fired last, through the copied state, because the action may start timers that grow the
        // entries and leave the iterator dangling.
        state->fire();
    }
    // Now reaches the end of the step even when no timer fell due.
    _now = end;
}

int ManualClock::pendingTimers() const {
    return static_cast<int>(std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) {
        // A guarded timer whose guard isMounted rejects is not counted, though it has not ended.
        return e.state->active && (!e.state->guarded || isMounted(e.state->guard.data()));
    }));
}

}  // namespace platform
