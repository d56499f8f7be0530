// Whether a screen (or anything inside it) is still on the navigator.
//
// A page that leaves the navigator is deleted later, not at once (it may be leaving from inside
// one of its own handlers), so a QPointer alone can still see it for a moment. The navigator marks
// a leaving page unmounted first; late answers, timers and toasts ask `isMounted` before they
// touch a screen. The mark lives beside the clock in platform/, whose timers honour it too.
#pragma once

#include "platform/clock/timer_guard.h"

namespace onboarding {

using platform::isMounted;
using platform::markUnmounted;

}  // namespace onboarding
