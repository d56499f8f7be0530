/*
 * Builds the review of the card's front from the step three model when the page is created: name,
 * card number and date of birth from the front response, under the accepted front picture. Each
 * button first reports an event to the host and acts only if the page still stands afterwards. A
 * retake clears the front picture and returns to the front capture; continue pushes the back
 * capture.
 */
#include "step_three/ekyc_step_three_front_camera_review.h"

#include "app/route_names.h"
#include "app/state_models.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/navigator_helper.h"
#include "step_three/ekyc_step_three_notifier.h"

namespace onboarding {
namespace {

CardReviewPage::Content frontContent() {
    const EKycStepThreeNotifier& model = StateModels::of<EKycStepThreeNotifier>();
    // Without a front response the three fields show empty strings.
    const CaptureFrontResponseModel::Data data = model.captureFrontResponseModel()
                                                     ? model.captureFrontResponseModel()->data
                                                     : CaptureFrontResponseModel::Data{};
    CardReviewPage::Content content;
    content.title = QStringLiteral("Xác nhận thông tin mặt trước CMND/ CCCD");
    content.picture = model.frontReviewImage();
    content.fields = {{QStringLiteral("Họ và tên"), data.name},
                      {QStringLiteral("Số CMND/ CCCD"), data.pid},
                      {QStringLiteral("Ngày sinh"), data.dob}};
    // The host may end the view, or the module with its models, inside either event.
    content.onRetake = [](QWidget* page) {
        if (!standsAfterHostCall(page, [] {
                EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_F_RETRY"));
            })) {
            return;
        }
        // Cleared first, so the capture page does not meet the rejected front picture in the
        // model.
        StateModels::of<EKycStepThreeNotifier>().clearCapturedFrontImage();
        CardReviewPage::returnTo(page, routes::kStepThreeFrontCamera);
    };
    content.onContinue = [](QWidget* page) {
        if (!standsAfterHostCall(page, [] {
                EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_F"));
            })) {
            return;
        }
        NavigatorHelper::pushNamed(page, routes::kStepThreeBackCamera);
    };
    return content;
}

}  // namespace

EKycStepThreeFrontCameraReview::EKycStepThreeFrontCameraReview(QWidget* parent)
    : CardReviewPage(frontContent(), parent) {
    setObjectName(QStringLiteral("ekyc_step_three_front_camera_review"));
    const EKycStepThreeNotifier& model = StateModels::of<EKycStepThreeNotifier>();
    // Without the front response or the reviewed picture there is nothing to confirm, so the page
    // sends itself back to the front capture.
    if (!model.captureFrontResponseModel() || model.frontReviewImage().isNull()) {
        returnLater(this, routes::kStepThreeFrontCamera);
    }
}

}  // namespace onboarding
