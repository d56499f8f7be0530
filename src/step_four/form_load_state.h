// How a step-four form shows where the load of its data stands: the app-wide overlay while the
// load runs, and in place of the data the failure message with its retry once the load ended
// without data, so that no form is left under an overlay that never goes.
#pragma once

#include "step_four/ekyc_step_four_notifier.h"

class QWidget;

namespace onboarding {

class EKycStepFourLoadFailure;

void showFormLoadState(QWidget* form, EKycStepFourLoadFailure* failure, bool loaded,
                       StepFourLoadState state);

}  // namespace onboarding
