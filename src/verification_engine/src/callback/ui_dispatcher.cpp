/*
 * Queues tasks under a mutex and runs them only when runPending or waitAndRun is called.
 */
#include "verification_engine/src/callback/ui_dispatcher.h"

#include <chrono>

namespace verification_engine {

void ManualDispatcher::post(std::function<void()> task) {
    {
        std::lock_guard lock(_mutex);
        _tasks.push_back(std::move(task));
    }
    // Notified after the lock is released, so a woken waiter can take the mutex at once.
    _posted.notify_all();
}

int ManualDispatcher::runPending() {
    int ran = 0;
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(_mutex);
            if (_tasks.empty()) {
                return ran;
            }
            // Each task runs outside the lock, so a task that posts again does not deadlock, and
            // the loop also runs what it posts.
            task = std::move(_tasks.front());
            _tasks.pop_front();
        }
        task();
        ++ran;
    }
}

bool ManualDispatcher::waitAndRun(int timeoutMs) {
    {
        std::unique_lock lock(_mutex);
        // The predicate returns at once if tasks are already queued, and guards against spurious
        // wakeups.
        if (!_posted.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [this] { return !_tasks.empty(); })) {
            return false;
        }
    }
    runPending();
    return true;
}

}  // namespace verification_engine
