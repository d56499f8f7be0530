// The module's one source of time: now() and one-shot and periodic timers.
//
// The clock lives in platform/ (platform/clock/clock.h) so that the camera service and the
// engine's adapter run on the same one; module code keeps using these names. A test that
// installs a `ManualClock` (helpers/manual_clock.h) moves the module's timers, the engine's
// frame rule and the simulated camera's frames alike.
#pragma once

#include "platform/clock/clock.h"

namespace onboarding {

using Milliseconds = platform::Milliseconds;
using TimerState = platform::TimerState;
using Timer = platform::Timer;
using Clock = platform::Clock;

}  // namespace onboarding
