// A clock that moves only when told (see platform/clock/manual_clock.h): module tests name it
// here as before.
#pragma once

#include "helpers/clock.h"
#include "platform/clock/manual_clock.h"

namespace onboarding {

using ManualClock = platform::ManualClock;

}  // namespace onboarding
