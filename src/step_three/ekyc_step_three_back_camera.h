// Route "/step_three_back_camera": the back of the identity card, judged on the phone and
// uploaded; its back action returns to the page below (the front review).
#pragma once

#include "step_three/card_capture_page.h"

namespace onboarding {

class EKycStepThreeBackCamera : public CardCapturePage {
    Q_OBJECT

public:
    explicit EKycStepThreeBackCamera(QWidget* parent = nullptr) : CardCapturePage(false, parent) {}
};

}  // namespace onboarding
