// Lets one action through per interval (300 ms for the face frames); a dropped action is
// never run later.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "verification_engine/src/utils/engine_environment.h"

namespace verification_engine {

class Throttler {
public:
    explicit Throttler(std::shared_ptr<const Clock> clock,
                       std::chrono::milliseconds interval = std::chrono::milliseconds(300))
        : _clock(std::move(clock)), _interval(interval) {}

    void run(const std::function<void()>& action) {
        if (_timer && _clock->now() - *_timer < _interval) {
            return;
        }
        action();
        // The window starts when the action has ended.
        _timer = _clock->now();
    }

private:
    std::shared_ptr<const Clock> _clock;
    std::chrono::milliseconds _interval;
    std::optional<std::chrono::steady_clock::time_point> _timer;
};

}  // namespace verification_engine
