// Small app-wide helpers. `setTimeout` is the cancellable one-shot delayed call that the toasts
// and the capture screens use; it runs on `Clock::instance()`.
#pragma once

#include <functional>

#include "helpers/clock.h"

namespace onboarding {

class AppFunc {
public:
    // Runs the action once after the delay unless the handle is cancelled first. With a guard,
    // the action is skipped when the guard's screen has gone by then.
    static Timer setTimeout(std::function<void()> action, int milliseconds,
                            QObject* guard = nullptr) {
        return Clock::instance().singleShot(Milliseconds(milliseconds), std::move(action), guard);
    }
};

}  // namespace onboarding
