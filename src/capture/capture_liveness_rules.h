// How the capture mode's face page runs its liveness session: its states, its verdict table and
// prompts in the host's language, a record control that a valid face makes ready for the
// customer's tap, and a failed attempt that says so in a toast and starts over at once.
#pragma once

#include "components/liveness_session.h"

namespace onboarding {

const LivenessRules& captureLivenessRules();

// The prompt of that key of the string table, in the host's language.
QString captureLivenessText(const char* key);

}  // namespace onboarding
