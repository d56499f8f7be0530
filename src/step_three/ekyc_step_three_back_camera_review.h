// Route "/step_three_back_camera_review": what the service read on the back of the card (issue
// date, the front's expiry date unless the card is of the old kind, place of issue) under the
// accepted picture; "Tiếp tục" opens the liveness instruction, "Chụp lại" returns to the back
// capture.
#pragma once

#include "step_three/card_review_page.h"

namespace onboarding {

class EKycStepThreeBackCameraReview : public CardReviewPage {
    Q_OBJECT

public:
    explicit EKycStepThreeBackCameraReview(QWidget* parent = nullptr);
};

}  // namespace onboarding
