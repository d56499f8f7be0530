// The engine's clock on the module's: the engine reads time through its own small interface,
// and this adapter answers it from `Clock::instance()` at every call, so the engine's frame rule
// moves with a test's ManualClock like the module's timers and the camera do.
#pragma once

#include <chrono>

#include "helpers/clock.h"
#include "verification_engine/src/utils/engine_environment.h"

namespace onboarding {

class EngineClock final : public verification_engine::Clock {
public:
    std::chrono::steady_clock::time_point now() const override {
        return std::chrono::steady_clock::time_point(platform::Clock::instance().now());
    }
};

}  // namespace onboarding
