// How step three's recording page runs its liveness session: its states, its verdict table and
// prompts, a recording that starts by itself after a 3-second countdown, the refusals counted on
// the visit, and a failed attempt that waits for the customer's retry in a dialog.
#pragma once

#include "components/liveness_session.h"

namespace onboarding {

const LivenessRules& ekycStepThreeLivenessRules();

}  // namespace onboarding
