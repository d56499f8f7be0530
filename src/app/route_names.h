// The names of the module's routes: the route table and every push use these, and a host names
// them in its settings' "screen_id", so their spellings are fixed
// ("/step_three_liveeness_instruction" among them, as hosts know it).
#pragma once

#include <QString>

namespace onboarding::routes {

// The waiting screen: the module waits there for the host's next settings.
inline const QString kWaitingScreen = QStringLiteral("/");
inline const QString kStepOne = QStringLiteral("/step_one");
inline const QString kStepTwo = QStringLiteral("/step_two");
inline const QString kStepThree = QStringLiteral("/step_three");
inline const QString kStepThreeFrontCamera = QStringLiteral("/step_three_front_camera");
inline const QString kStepThreeFrontCameraReview =
    QStringLiteral("/step_three_front_camera_review");
inline const QString kStepThreeBackCamera = QStringLiteral("/step_three_back_camera");
inline const QString kStepThreeBackCameraReview = QStringLiteral("/step_three_back_camera_review");
inline const QString kStepThreeLivenessInstruction =
    QStringLiteral("/step_three_liveeness_instruction");
inline const QString kStepThreeLiveness = QStringLiteral("/step_three_liveness");
inline const QString kStepFourPointOne = QStringLiteral("/step_four_point_one");
inline const QString kStepFourPointTwo = QStringLiteral("/step_four_point_two");
inline const QString kEkycContract = QStringLiteral("/ekyc_contract");
inline const QString kSuccessPage = QStringLiteral("/success_page");
inline const QString kCaptureFrontId = QStringLiteral("/capture_front_id");
inline const QString kCaptureLiveness = QStringLiteral("/capture_liveness");

// Not in the route table: the route generator builds the one-time-password screen for these.
inline const QString kOtpStepOne = QStringLiteral("/otp_step_one");
inline const QString kOtpStepFour = QStringLiteral("/otp_step_four");

}  // namespace onboarding::routes
