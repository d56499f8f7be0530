// How the engine gets work back onto the app's UI event loop. Workers post their answers
// through it, and the controllers post the background loading of their models.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace verification_engine {

class UiDispatcher {
public:
    virtual ~UiDispatcher() = default;
    // Queues `task` to run later on the UI event loop. Safe to call from any thread.
    virtual void post(std::function<void()> task) = 0;
};

// Runs what was posted only when asked: tests and the probe decide when the UI loop turns.
class ManualDispatcher final : public UiDispatcher {
public:
    void post(std::function<void()> task) override;

    // Runs the tasks queued so far (and those they post in turn); returns how many ran.
    int runPending();
    // Waits up to `timeoutMs` for a task, then runs what is queued; false if none came.
    bool waitAndRun(int timeoutMs);

private:
    std::mutex _mutex;
    std::condition_variable _posted;
    std::deque<std::function<void()>> _tasks;
};

}  // namespace verification_engine
