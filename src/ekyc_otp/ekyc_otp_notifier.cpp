/*
 * Holds the one-time-password state that the entry widget writes through setOtp, and sends the
 * step-one and step-four confirmations. A confirmation is refused while _isLoading is set or the
 * code is not six characters long. Otherwise it takes a LatestRequest ticket, and its callback
 * drops stale answers. Failures go through countWrong; successes report an event to the host, then
 * navigate. Dialogs and toasts use the screen widget passed in, held by QPointer so that a closed
 * screen is never touched.
 */
#include "ekyc_otp/ekyc_otp_notifier.h"

#include <QPointer>
#include <QUrl>
#include <QVariantMap>

#include "apis/log_masking.h"
#include "apis/step_four_api.h"
#include "apis/step_one_api.h"
#include "app/route_names.h"
#include "app/state_models.h"
#include "components/ekyc_alert_dialog.h"
#include "ekyc_otp/last_step_routes.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console_log.h"
#include "helpers/deployment_settings.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace onboarding {
namespace {

constexpr int kOtpLength = 6;

// Checks the QPointer first, so isMounted is only given a widget that still exists.
bool mounted(const QPointer<QWidget>& screen) {
    return screen && isMounted(screen);
}

}  // namespace

void EKycOTPNotifier::setOtp(const QString& otp) {
    _otp = otp;
    // Completeness is recomputed on every edit: five characters clear it, six set it, and a
    // seven-character value would clear it again.
    _isOtpComplete = otp.size() == kOtpLength;
    notifyListeners();
}

void EKycOTPNotifier::clearOtp() {
    _otp.clear();
    notifyListeners();
}

void EKycOTPNotifier::clearData() {
    _wrongOtpCount = 0;
    _resendOtpCount = 0;
    _isLoading = false;
    _otp.clear();
    clearOtp();
}

void EKycOTPNotifier::setIsLoading(bool loading) {
    _isLoading = loading;
    notifyListeners();
}

bool EKycOTPNotifier::increaseResendOtpCount(QWidget* context) {
    ++_resendOtpCount;
    // With kAttemptLimit 3, calls one to three return true; the fourth and later return false with
    // the too-many-attempts toast. The count keeps growing until clearData resets it.
    const bool allowed = _resendOtpCount <= kAttemptLimit;
    if (!allowed) {
        ToastHelper::showError(context, ToastHelper::kTooManyAttempts);
    }
    notifyListeners();
    return allowed;
}

void EKycOTPNotifier::countWrong(QWidget* context, int& counter) {
    ++counter;
    // The fourth wrong answer (counter 4 > 3) resets this counter to zero, empties the code and
    // shows an error toast. Its callback pops back to step one if the screen still stands. Answers
    // one to three only notify.
    if (counter > kAttemptLimit) {
        counter = 0;
        clearOtp();
        QPointer<QWidget> screen(context);
        ToastHelper::showErrorWithCallback(context, [screen] {
            if (mounted(screen)) {
                NavigatorHelper::popUntil(screen, routes::kStepOne);
            }
        });
    }
    notifyListeners();
}

void EKycOTPNotifier::increaseWrongOtpCount(QWidget* context) {
    countWrong(context, _wrongOtpCount);
}

void EKycOTPNotifier::increaseWrongOtpCountStepFour(QWidget* context) {
    countWrong(context, _wrongOtpCountStepFour);
}

LatestRequest::Ticket EKycOTPNotifier::beginRequest(QWidget* context) {
    setIsLoading(true);
    return _confirmation.begin(context, [this] { setIsLoading(false); });
}

void EKycOTPNotifier::stepOneConfirmOTP(QWidget* context) {
    // Two quick presses send one confirmation.
    if (_isLoading) {
        return;
    }
    if (_otp.size() != kOtpLength) {
        ToastHelper::showError(context, kLengthError);
        return;
    }
    const LatestRequest::Ticket request = beginRequest(context);
    const EKycStepOneNotifier& stepOne = StateModels::of<EKycStepOneNotifier>();
    const AppConfig& config = AppConfig::instance();
    QPointer<QWidget> screen(context);
    StepOneApi(context).stepOneConfirmOtp(
        stepOne.phoneNumber(), stepOne.idNumber(), stepOne.sessionToConfirmed().value_or(QString()),
        _otp, stepOne.partnerCode(), config.referralCode().value_or(QString()),
        config.campaignId().value_or(QString()),
        [this, screen, request](ApiResult<StepOneConfirmOTPResponseModel> result) {
            // An answer whose ticket is no longer the latest returns here without touching counts,
            // navigation or the loading flag.
            if (!_confirmation.finish(request)) {
                return;
            }
            // The answer's event goes to the host, which may end the screen, or the whole
            // module with this model, inside it.
            QPointer<EKycOTPNotifier> self(this);
            if (!result.ok()) {
                consoleLog(QStringLiteral("OTP confirmation failed: ") + result.error().message());
            } else if (mounted(screen)) {
                onStepOneAnswer(screen, result.value());
            }
            // The model may be gone after the host event, so the flag is cleared only through a
            // live QPointer.
            if (self) {
                setIsLoading(false);
            }
        });
}

void EKycOTPNotifier::onStepOneAnswer(QWidget* context,
                                      const StepOneConfirmOTPResponseModel& answer) {
    // The status is checked before the code, so a non-success status counts as a wrong password
    // and LEAD-04 or LEAD-05 act only on a successful answer.
    if (answer.status != kSuccessStatus) {
        increaseWrongOtpCount(context);
        return;
    }
    if (answer.code == QLatin1String("LEAD-04")) {
        showMyDialog(context);
        return;
    }
    if (answer.code == QLatin1String("LEAD-05")) {
        showMyDialogWithMessage(context, answer.message);
        return;
    }
    _otp.clear();
    if (!standsAfterHostCall(
            context, [] { EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_OTP")); })) {
        return;
    }
    // A successful answer without a token stops here with the generic error toast and no
    // navigation, with the code already cleared.
    if (answer.data.jwt.isEmpty()) {
        ToastHelper::showError(context, kGenericError);
        return;
    }
    AppData::instance().setValue(AppData::kJwt, answer.data.jwt);
    EKycStepOneNotifier& stepOne = StateModels::of<EKycStepOneNotifier>();
    // Only when the step-one model's lead code is LEAD-09 is the phone number replaced by the one
    // the service returns.
    if (stepOne.leadCode() == QLatin1String("LEAD-09")) {
        stepOne.setPhoneNumber(answer.data.phoneDB);
    }
    if (!navigateLastStep(context, answer.data.lastStep, answer.data.type)) {
        // The password is spent and the service named no step this module knows: say so
        // instead of leaving the customer on a screen that seems to do nothing.
        consoleLog(QStringLiteral("Unknown last step: ") + loggableText(answer.data.lastStep));
        ToastHelper::showError(context, kUnknownStepError);
    }
}

void EKycOTPNotifier::stepFourConfirmOTP(QWidget* context) {
    if (_isLoading) {
        return;
    }
    if (_otp.size() != kOtpLength) {
        ToastHelper::showError(context, kLengthError);
        notifyListeners();
        return;
    }
    const LatestRequest::Ticket request = beginRequest(context);
    QPointer<QWidget> screen(context);
    StepFourApi(context).stepFourConfirmOtp(
        context, StateModels::of<EKycStepOneNotifier>().sessionToConfirmed().value_or(QString()),
        _otp, [this, screen, request](ApiResult<FinishResponseModel> result) {
            if (!_confirmation.finish(request)) {
                return;
            }
            // The answer's event goes to the host, which may end the screen, or the whole
            // module with this model, inside it.
            QPointer<EKycOTPNotifier> self(this);
            if (!result.ok()) {
                consoleLog(QStringLiteral("OTP confirmation failed: ") + result.error().message());
            } else {
                // The result is stored whenever the call succeeds, even if the screen has gone, so
                // finishResponseModel holds the last answer received.
                _finishResponseModel = result.value();
                if (mounted(screen)) {
                    if (result.value().status != kSuccessStatus) {
                        // A refused password counts against the step-four counter, which is
                        // separate from the step-one counter, so failures at one step do not carry
                        // over.
                        increaseWrongOtpCountStepFour(screen);
                    } else if (standsAfterHostCall(screen, [] {
                                   EventHelper::registerEventOnly(
                                       QStringLiteral("REGISTER_eKYC_CONFIRM_OTP"));
                               })) {
                        // The success page is pushed only after the host event, and only if
                        // standsAfterHostCall returns true.
                        NavigatorHelper::pushNamed(screen, routes::kSuccessPage);
                    }
                }
            }
            if (self) {
                setIsLoading(false);
            }
        });
}

bool EKycOTPNotifier::navigateLastStep(QWidget* context, const QString& lastStep,
                                       const QString& type) {
    // The step-two model gets the progress code before any routing, even when no route matches and
    // false is returned.
    StateModels::of<EKycStepTwoNotifier>().setLastStep(lastStep);
    // A special type goes to step two whatever lastStep says, and hands lastStep to that route as
    // the "lastStep" argument.
    if (isSpecialLeadType(type)) {
        NavigatorHelper::pushReplacementNamed(context, routes::kStepTwo,
                                              QVariant(QVariantMap{{"lastStep", lastStep}}));
        return true;
    }
    const std::optional<QString> route = routeAfterFirstPassword(lastStep);
    if (!route) {
        return false;
    }
    NavigatorHelper::pushReplacementNamed(context, *route);
    return true;
}

void EKycOTPNotifier::showMyDialog(QWidget* context) {
    const QString hotline = DeploymentSettings::current().supportHotline;
    // The sentence that embeds the deployment's hotline is HTML-escaped. The paragraph tags around
    // it stay markup, and the first paragraph is fixed text.
    EKycAlertDialog::open(
        context, QStringLiteral("alert_dialog_lead_04"),
        QStringLiteral("<p>Quý khách đã sở hữu tài khoản Orvane Luma, vui lòng đăng nhập Orvane "
                       "Luma để thực hiện mở tài khoản mới.</p><p>") +
            (QStringLiteral("Trường hợp quên thông tin, Quý khách vui lòng liên hệ hotline ") +
             hotline + QStringLiteral(" hoặc ra chi nhánh gần nhất để được hỗ trợ."))
                .toHtmlEscaped() +
            QStringLiteral("</p>"),
        {{QStringLiteral("Đồng ý"), {}}}, true);
}

void EKycOTPNotifier::showMyDialogWithMessage(QWidget* context, const QString& message) {
    QPointer<QWidget> screen(context);
    // The service's message goes to the dialog as received; its one button opens the registration
    // page only if the screen still stands.
    EKycAlertDialog::open(context, QStringLiteral("alert_dialog_lead_05"), message,
                          {{QStringLiteral("Đồng ý"), [this, screen] {
                                if (mounted(screen)) {
                                    openUrl(screen);
                                }
                            }}});
}

void EKycOTPNotifier::openUrl(QWidget* context) {
    const QUrl address(DeploymentSettings::current().onlineBankingRegistrationUrl);
    platform::UrlOpener* opener = PlatformServices::current().urlOpener;
    if (!opener || !opener->canOpen(address)) {
        ToastHelper::show(context, QStringLiteral("Lỗi không tìm thấy Orvane Luma"));
        return;
    }
    // Once the page is handed over, what the platform makes of it is not the module's business.
    opener->open(address);
}

}  // namespace onboarding
