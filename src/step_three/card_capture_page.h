// What the two in-flow card capture pages share ("/step_three_front_camera" and
// "/step_three_back_camera"): the live preview behind a white page with a card-shaped window,
// the title and hint, the red banner, the capture control and the camera switch. A press of the
// capture control hands the engine a still photo (iOS) or the newest frame (elsewhere); a
// refused card goes to the banner, an accepted one to the state model's upload, which on the
// service's acceptance releases the camera and replaces the page by its review.
#pragma once

#include "app/change_subscription.h"
#include "step_three/card_camera_page.h"

namespace onboarding {

class EKycStepThreeNotifier;

class CardCapturePage : public CardCameraPage {
    Q_OBJECT

public:
    ~CardCapturePage() override;

    void takePicture() override;
    void onVerdict(const QImage& picture,
                   std::optional<verification_engine::CardValidationClass> result,
                   bool accepted) override;
    void onBackPressed() override;

protected:
    explicit CardCapturePage(bool front, QWidget* parent);

    SideState sideState() const override;

private:
    void build();
    void switchCamera();

    EKycStepThreeNotifier& _model;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
