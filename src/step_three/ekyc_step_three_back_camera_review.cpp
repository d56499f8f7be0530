/*
 * Builds the review of the card's back from the step three model when the page is created. The
 * back response gives the issue date and place, the front response gives the expiry date, and the
 * accepted back picture sits above them. Each button first reports an event to the host and acts
 * only if the page still stands afterwards. A retake clears the back picture and returns to the
 * back capture; continue pushes the liveness instruction.
 */
#include "step_three/ekyc_step_three_back_camera_review.h"

#include "app/route_names.h"
#include "app/state_models.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/navigator_helper.h"
#include "step_three/ekyc_step_three_notifier.h"

namespace onboarding {
namespace {

CardReviewPage::Content backContent() {
    const EKycStepThreeNotifier& model = StateModels::of<EKycStepThreeNotifier>();
    // With no back response yet, the fields fall back to empty strings rather than failing.
    const CaptureBackResponseModel::Data back = model.captureBackResponseModel()
                                                    ? model.captureBackResponseModel()->data
                                                    : CaptureBackResponseModel::Data{};
    const QString expiry =
        model.captureFrontResponseModel() ? model.captureFrontResponseModel()->data.doe : QString();
    CardReviewPage::Content content;
    content.title = QStringLiteral("Xác nhận thông tin mặt sau CMND/ CCCD");
    content.picture = model.backReviewImage();
    content.fields.push_back({QStringLiteral("Ngày cấp"), back.issueDate});
    // Cards of the old kind carry no expiry date; the comparison is exact.
    content.fields.push_back({.label = QStringLiteral("Ngày hết hạn"),
                              .value = expiry,
                              .leftOut = back.type == QLatin1String("old_back")});
    content.fields.push_back(
        {.label = QStringLiteral("Nơi cấp"), .value = back.issueLoc, .wraps = true});
    // The host may end the view, or the module with its models, inside either event.
    content.onRetake = [](QWidget* page) {
        if (!standsAfterHostCall(page, [] {
                EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_B_RETRY"));
            })) {
            return;
        }
        // Cleared before the return, so the model no longer holds the rejected picture when the
        // capture page shows.
        StateModels::of<EKycStepThreeNotifier>().clearCapturedBackImage();
        CardReviewPage::returnTo(page, routes::kStepThreeBackCamera);
    };
    content.onContinue = [](QWidget* page) {
        if (!standsAfterHostCall(page, [] {
                EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OCR_CMND_B"));
            })) {
            return;
        }
        NavigatorHelper::pushNamed(page, routes::kStepThreeLivenessInstruction);
    };
    return content;
}

}  // namespace

EKycStepThreeBackCameraReview::EKycStepThreeBackCameraReview(QWidget* parent)
    : CardReviewPage(backContent(), parent) {
    setObjectName(QStringLiteral("ekyc_step_three_back_camera_review"));
    const EKycStepThreeNotifier& model = StateModels::of<EKycStepThreeNotifier>();
    // Missing either the back response or the reviewed picture, the page sends itself back to the
    // back capture instead of showing an empty review.
    if (!model.captureBackResponseModel() || model.backReviewImage().isNull()) {
        returnLater(this, routes::kStepThreeBackCamera);
    }
}

}  // namespace onboarding
