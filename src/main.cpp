/*
 * Holds the module's camera list and its route wiring. fetchCameras fills a function-local static
 * list that cameras() exposes by reference. The route table's builders call cameras() only when
 * they run, so a screen built before fetchCameras gets an empty list. registerStateModels gives
 * each notifier type a factory that default-constructs it. buildRoute looks a name up in the
 * static table and falls back to onGenerateRoute. That fallback maps the two OTP names to EKycOtp
 * with a kind text and anything else to UnknownRoutePage, always as an unnamed route that still
 * remembers the requested name.
 */
#include "main.h"

#include "apis/log_masking.h"
#include "app/placeholder_page.h"
#include "app/route_names.h"
#include "capture/capture_back_id_notifier.h"
#include "capture/capture_front_id.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/capture_liveness.h"
#include "capture/capture_liveness_notifier.h"
#include "ekyc_otp/ekyc_otp.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/console_log.h"
#include "splash/splash_screen.h"
#include "splash/splash_screen_notifier.h"
#include "step_four/ekyc_contract.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/ekyc_step_four_point_one.h"
#include "step_four/ekyc_step_four_point_two.h"
#include "step_one/ekyc_step_one.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three.h"
#include "step_three/ekyc_step_three_back_camera.h"
#include "step_three/ekyc_step_three_back_camera_review.h"
#include "step_three/ekyc_step_three_front_camera.h"
#include "step_three/ekyc_step_three_front_camera_review.h"
#include "step_three/ekyc_step_three_liveness.h"
#include "step_three/ekyc_step_three_liveness_instruction.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "step_two/ekyc_step_two.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal_notifier.h"
#include "success/ekyc_success.h"

namespace onboarding {
namespace {

// A function-local static, made on first use, so every caller shares one list whatever order the
// statics start in.
std::vector<platform::CameraDescription>& cameraList() {
    static std::vector<platform::CameraDescription> list;
    return list;
}

// Each call of the returned factory makes a fresh T, so T must be default-constructible.
template <typename T>
std::function<std::unique_ptr<T>()> byConstructor() {
    return [] { return std::make_unique<T>(); };
}

// The kind text is handed to the OTP screen unchanged; the two generated OTP routes differ only in
// it.
QWidget* otpScreen(const QString& kind, QWidget* parent) {
    return new EKycOtp(kind, parent);
}

}  // namespace

const std::vector<platform::CameraDescription>& cameras() {
    return cameraList();
}

void fetchCameras(platform::CameraService* service) {
    if (!service) {
        consoleLog(QStringLiteral("Error in fetching the cameras: no camera service"));
        // Cleared on failure so that a later failed fetch never leaves the list from an earlier
        // success.
        cameraList().clear();
        return;
    }
    platform::CameraListResult result = service->availableCameras();
    if (result.error) {
        consoleLog(QStringLiteral("Error in fetching the cameras: ") + result.error->text());
        cameraList().clear();
        return;
    }
    // Replaces the whole list; the cameras are moved out of the result, not copied.
    cameraList() = std::move(result.cameras);
}

void registerStateModels(StateModels& models) {
    models.registerModel<SplashScreenNotifier>(byConstructor<SplashScreenNotifier>());
    models.registerModel<EKycStepOneNotifier>(byConstructor<EKycStepOneNotifier>());
    models.registerModel<EKycOTPNotifier>(byConstructor<EKycOTPNotifier>());
    models.registerModel<FeeDetailModalNotifier>(byConstructor<FeeDetailModalNotifier>());
    models.registerModel<EKycStepTwoNotifier>(byConstructor<EKycStepTwoNotifier>());
    models.registerModel<EKycStepFourNotifier>(byConstructor<EKycStepFourNotifier>());
    models.registerModel<EKycStepThreeNotifier>(byConstructor<EKycStepThreeNotifier>());
    // Created with the record button in its first state and no prompt.
    models.registerModel<EKycStepThreeLivenessNotifier>(
        byConstructor<EKycStepThreeLivenessNotifier>());
    models.registerModel<CaptureFrontIDNotifier>(byConstructor<CaptureFrontIDNotifier>());
    models.registerModel<CaptureBackIDNotifier>(byConstructor<CaptureBackIDNotifier>());
    models.registerModel<CaptureLivenessNotifier>(byConstructor<CaptureLivenessNotifier>());
}

const std::vector<NamedRoute>& routeTable() {
    // Built once, on the first call. The lambdas capture nothing, so cameras() is read when a
    // screen is built, not when the table is made.
    static const std::vector<NamedRoute> table = {
        {routes::kWaitingScreen,
         [](QWidget* parent) { return new SplashScreen(cameras(), parent); }},
        {routes::kStepOne, [](QWidget* parent) { return new EKycStepOne(cameras(), parent); }},
        {routes::kStepTwo, [](QWidget* parent) { return new EKycStepTwo(parent); }},
        {routes::kStepThree, [](QWidget* parent) { return new EKycStepThree(parent); }},
        {routes::kCaptureFrontId,
         [](QWidget* parent) { return new CaptureFrontID(cameras(), parent); }},
        {routes::kStepThreeBackCamera,
         [](QWidget* parent) { return new EKycStepThreeBackCamera(parent); }},
        {routes::kStepThreeFrontCamera,
         [](QWidget* parent) { return new EKycStepThreeFrontCamera(parent); }},
        {routes::kStepThreeLiveness,
         [](QWidget* parent) { return new EKycStepThreeLiveness(parent); }},
        {routes::kStepThreeLivenessInstruction,
         [](QWidget* parent) { return new EKycStepThreeLivenessInstruction(parent); }},
        {routes::kStepThreeFrontCameraReview,
         [](QWidget* parent) { return new EKycStepThreeFrontCameraReview(parent); }},
        {routes::kStepThreeBackCameraReview,
         [](QWidget* parent) { return new EKycStepThreeBackCameraReview(parent); }},
        {routes::kStepFourPointOne,
         [](QWidget* parent) { return new EKycStepFourPointOne(parent); }},
        {routes::kStepFourPointTwo,
         [](QWidget* parent) { return new EKycStepFourPointTwo(parent); }},
        {routes::kEkycContract, [](QWidget* parent) { return new EKycContract(parent); }},
        {routes::kSuccessPage, [](QWidget* parent) { return new EKycSuccess(parent); }},
        {routes::kCaptureLiveness,
         [](QWidget* parent) { return new CaptureLiveness(cameras(), parent); }},
    };
    // Returned by reference; the table lives until the program ends.
    return table;
}

std::unique_ptr<Route> onGenerateRoute(const QString& name,
                                       const std::optional<QVariant>& arguments) {
    // A name that the route table lacks may be the host's "screen_id".
    consoleLog(QStringLiteral("Go to Step: ") + loggableText(name, kLoggedSettingLimit));
    Route::Builder build;
    if (name == routes::kOtpStepOne) {
        build = [](QWidget* parent) { return otpScreen(QStringLiteral("OTP_STEP_ONE"), parent); };
    } else if (name == routes::kOtpStepFour) {
        build = [](QWidget* parent) { return otpScreen(QStringLiteral("OTP_STEP_FOUR"), parent); };
    } else {
        // name is captured by value because the builder runs after this function has returned.
        build = [name](QWidget* parent) { return new UnknownRoutePage(name, parent); };
    }
    // Generated pages carry no name: popping back until a name never stops at them.
    auto route = std::make_unique<Route>(RouteSettings{std::nullopt, arguments}, std::move(build));
    // The requested name is kept apart from the route's settings; OnboardingModule reads it back
    // as requestedName for topRouteName and the topRouteChanged signal.
    route->setRequestedName(name);
    return route;
}

std::unique_ptr<Route> buildRoute(const QString& name, const std::optional<QVariant>& arguments) {
    // A linear scan in table order; if a name appeared twice, the first row would win.
    for (const NamedRoute& entry : routeTable()) {
        if (entry.name == name) {
            // Table routes keep their name in the settings, unlike generated ones, so popping back
            // until a name can stop at them.
            return std::make_unique<Route>(RouteSettings{name, arguments}, entry.build);
        }
    }
    // Every name gets a route: one missing from the table falls through to the generator.
    return onGenerateRoute(name, arguments);
}

}  // namespace onboarding
