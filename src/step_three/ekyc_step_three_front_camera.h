// Route "/step_three_front_camera": the front of the identity card, judged on the phone and
// uploaded; its back action returns to the introduction.
#pragma once

#include "step_three/card_capture_page.h"

namespace onboarding {

class EKycStepThreeFrontCamera : public CardCapturePage {
    Q_OBJECT

public:
    explicit EKycStepThreeFrontCamera(QWidget* parent = nullptr) : CardCapturePage(true, parent) {}
};

}  // namespace onboarding
