/*
 * Drives one form's load display. The overlay shows only while data is missing and the load has
 * not ended empty, and it is toggled only on a change. The failure message shows only after an
 * empty end.
 */
#include "step_four/form_load_state.h"

#include "app/loading_overlay.h"
#include "step_four/components/ekyc_step_four_load_failure.h"

namespace onboarding {

void showFormLoadState(QWidget* form, EKycStepFourLoadFailure* failure, bool loaded,
                       StepFourLoadState state) {
    const bool endedEmpty = !loaded && endedWithoutData(state);
    if (LoadingOverlay* overlay = LoadingOverlay::of(form)) {
        const bool waiting = !loaded && !endedEmpty;
        if (waiting && !overlay->isShowing()) {
            overlay->showOverlay();
        } else if (!waiting && overlay->isShowing()) {
            overlay->hideOverlay();
        }
    }
    failure->setVisible(endedEmpty);
}

}  // namespace onboarding
