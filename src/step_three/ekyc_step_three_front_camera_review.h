// Route "/step_three_front_camera_review": what the service read on the front of the card (name,
// number, date of birth) under the accepted picture; "Tiếp tục" opens the back capture,
// "Chụp lại" returns to the front capture.
#pragma once

#include "step_three/card_review_page.h"

namespace onboarding {

class EKycStepThreeFrontCameraReview : public CardReviewPage {
    Q_OBJECT

public:
    explicit EKycStepThreeFrontCameraReview(QWidget* parent = nullptr);
};

}  // namespace onboarding
