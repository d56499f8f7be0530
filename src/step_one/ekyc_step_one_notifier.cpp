/*
 * Holds step one's form state and runs its registration. The setters cap the phone and identity
 * numbers at their lengths and notify only when a number reaches full length. onSubmit checks both
 * formats, then callStepOne sends them with the configured referral and campaign. onStepOneAnswer
 * reports the registration event to the host and then, by the answer's code, pushes the OTP
 * screen, opens a dialog that can resend as a phone change, or stores the token and pushes step
 * two. Each resend method first asks the OTP model to count the resend and then updates the
 * session to confirm.
 */
#include "step_one/ekyc_step_one_notifier.h"

#include <QPointer>
#include <QRegularExpression>

#include "apis/step_four_api.h"
#include "apis/step_one_api.h"
#include "app/route_names.h"
#include "app/state_models.h"
#include "components/ekyc_alert_dialog.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console_log.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "step_two/ekyc_step_two_notifier.h"

namespace onboarding {
namespace {

constexpr int kPhoneLength = 10;
// Identity numbers may also have nine digits; only onSubmit accepts that second length.
constexpr int kIdNumberLength = 12;

// The registration and the phone change send the same five values.
void submit(QWidget* context, const EKycStepOneNotifier& model, bool replacePhone,
            ApiCallback<StepOneResponseModel> done) {
    const AppConfig& config = AppConfig::instance();
    const StepOneApi api(context);
    // An unset referral code or campaign is sent as an empty string.
    const QString referral = config.referralCode().value_or(QString());
    const QString campaign = config.campaignId().value_or(QString());
    if (replacePhone) {
        api.stepOneSubmitChangePhoneNumber(model.phoneNumber(), model.idNumber(),
                                           model.partnerCode(), referral, campaign,
                                           std::move(done));
    } else {
        api.stepOneSubmit(model.phoneNumber(), model.idNumber(), model.partnerCode(), referral,
                          campaign, std::move(done));
    }
}

}  // namespace

bool EKycStepOneNotifier::isValidPhoneNumber(const QString& phone) {
    // Zero, then a digit from 1 to 9, then eight digits: "0912345678" matches, while "0012345678"
    // fails on its second digit.
    static const QRegularExpression rule(QStringLiteral("^[0]{1,1}[1-9]{1,1}[0-9]{8,8}$"));
    return phone.size() == kPhoneLength && rule.match(phone).hasMatch();
}

void EKycStepOneNotifier::setPhoneNumber(const QString& phone) {
    // Longer input is dropped and the stored number stays as it was.
    if (phone.size() > kPhoneLength) {
        return;
    }
    _phoneNumber = phone;
    // Shorter input is stored without a notice, so the screen is not rebuilt on every keystroke;
    // at ten characters the error is cleared and the screen rebuilt.
    if (phone.size() == kPhoneLength) {
        _phoneNumberError.clear();
        notifyListeners();
    }
}

void EKycStepOneNotifier::setIdNumber(const QString& idNumber) {
    // The error is cleared even when the input is dropped, but the screen learns of it only at
    // twelve characters; a nine-digit number is stored without a notice.
    _idNumberError.clear();
    if (idNumber.size() > kIdNumberLength) {
        return;
    }
    _idNumber = idNumber;
    if (idNumber.size() == kIdNumberLength) {
        _idNumberError.clear();
        notifyListeners();
    }
}

void EKycStepOneNotifier::setPartnerCode(const QString& code) {
    _partnerCode = code;
    notifyListeners();
}

void EKycStepOneNotifier::setCameras(std::vector<platform::CameraDescription> cameras) {
    _cameras = std::move(cameras);
}

void EKycStepOneNotifier::setIsLoading(bool loading) {
    _isLoading = loading;
    notifyListeners();
}

void EKycStepOneNotifier::setStepOneResponseModel(const StepOneResponseModel& answer) {
    _stepOneResponseModel = answer;
    notifyListeners();
}

void EKycStepOneNotifier::setSessionToConfirmed(const QString& token) {
    _sessionToConfirmed = token;
    notifyListeners();
}

void EKycStepOneNotifier::validatePhoneNumber() {
    // Only sets the error; clearing it is left to setPhoneNumber at full length.
    if (isValidPhoneNumber(_phoneNumber)) {
        return;
    }
    _phoneNumberError = kPhoneFormatError;
    notifyListeners();
}

void EKycStepOneNotifier::onSubmit(QWidget* context) {
    if (!isValidPhoneNumber(_phoneNumber)) {
        _phoneNumberError = kPhoneFormatError;
        notifyListeners();
        return;
    }
    // Lengths nine and twelve pass, so a ten-character number gets the format error.
    if (_idNumber.size() != kIdNumberLength && _idNumber.size() != 9) {
        _idNumberError = kIdNumberFormatError;
        notifyListeners();
        return;
    }
    callStepOne(context, false);
}

void EKycStepOneNotifier::callStepOne(QWidget* context, bool replacePhone) {
    // Two quick presses send one registration.
    if (_isLoading) {
        return;
    }
    setIsLoading(true);
    // An answer whose ticket finish rejects is dropped without touching the loading flag.
    const LatestRequest::Ticket request =
        _registration.begin(context, [this] { setIsLoading(false); });
    QPointer<QWidget> screen(context);
    submit(context, *this, replacePhone,
           [this, screen, request](ApiResult<StepOneResponseModel> result) {
               if (!_registration.finish(request)) {
                   return;
               }
               // The answer's event goes to the host, which may end the screen, or the whole
               // module with this model, inside it.
               QPointer<EKycStepOneNotifier> self(this);
               if (!result.ok()) {
                   consoleLog(QStringLiteral("Registration failed: ") + result.error().message());
               } else if (screen && isMounted(screen)) {
                   onStepOneAnswer(screen, result.value());
               }
               if (self) {
                   setIsLoading(false);
               }
           });
}

void EKycStepOneNotifier::onStepOneAnswer(QWidget* context, const StepOneResponseModel& answer) {
    if (answer.status != kSuccessStatus) {
        ToastHelper::showError(context, answer.message);
        return;
    }
    // Stops when the host call has ended the screen.
    if (!standsAfterHostCall(context, [] {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_ACCOUNT_INPUT"));
        })) {
        return;
    }
    // The session is stored after the notice of setStepOneResponseModel, without a second one,
    // before the OTP screen is pushed.
    if (answer.code == QLatin1String("LEAD-09") || answer.code == QLatin1String("LEAD-01")) {
        setStepOneResponseModel(answer);
        _sessionToConfirmed = answer.data.sessionToConfirmed;
        _leadCode = answer.code;
        NavigatorHelper::pushNamed(context, routes::kOtpStepOne);
    } else if (answer.code == QLatin1String("LEAD-02")) {
        showLead02Dialog(context, answer.data.phoneDB);
    } else if (!answer.data.jwt.isEmpty()) {
        setStepOneResponseModel(answer);
        _sessionToConfirmed = answer.data.sessionToConfirmed;
        AppData::instance().setValue(AppData::kJwt, answer.data.jwt);
        StateModels::of<EKycStepTwoNotifier>().setLastStep(answer.data.lastStep);
        NavigatorHelper::pushNamed(context, routes::kStepTwo);
    }
}

void EKycStepOneNotifier::showLead02Dialog(QWidget* context, const QString& phoneOnRecord) {
    QPointer<QWidget> screen(context);
    // "Sử dụng SĐT mới" sends the registration again as a phone change; "Tiếp tục sử dụng SĐT cũ"
    // has no action and only closes the dialog.
    EKycAlertDialog::open(
        context, QStringLiteral("alert_dialog_lead_02"),
        QStringLiteral("Quý khách đã có bản ghi trước đó với số điện thoại ") + phoneOnRecord +
            QStringLiteral(", quý khách có chắc muốn thay đổi số điện thoại không?"),
        {{QStringLiteral("Sử dụng SĐT mới"),
          [this, screen] {
              // The dialog may outlive the screen that opened it.
              if (screen && isMounted(screen)) {
                  callStepOne(screen, true);
              }
          }},
         {QStringLiteral("Tiếp tục sử dụng SĐT cũ"), {}}});
}

void EKycStepOneNotifier::resendOtp(QWidget* context) {
    // A refused resend has shown its toast; the customer stays on the screen.
    if (!StateModels::of<EKycOTPNotifier>().increaseResendOtpCount(context)) {
        return;
    }
    QPointer<QWidget> screen(context);
    // Sent as a plain registration, never as a phone change.
    submit(context, *this, false, [this, screen](ApiResult<StepOneResponseModel> result) {
        if (!result.ok()) {
            consoleLog(QStringLiteral("Resend failed: ") + result.error().message());
            return;
        }
        const StepOneResponseModel& answer = result.value();
        if (answer.status != kSuccessStatus) {
            if (screen && isMounted(screen)) {
                ToastHelper::showError(screen, answer.message);
            }
            return;
        }
        // The resent password belongs to the new session: confirming it with the old one
        // would always fail.
        if (!answer.data.sessionToConfirmed.isEmpty()) {
            setSessionToConfirmed(answer.data.sessionToConfirmed);
        }
    });
}

void EKycStepOneNotifier::resendOtpStepFour(QWidget* context) {
    if (!StateModels::of<EKycOTPNotifier>().increaseResendOtpCount(context)) {
        return;
    }
    QPointer<QWidget> screen(context);
    StepFourApi(context).registerOTPFinalStep(
        context, [this, screen](ApiResult<StepOneResponseModel> result) {
            if (!result.ok()) {
                consoleLog(QStringLiteral("Resend failed: ") + result.error().message());
                return;
            }
            const StepOneResponseModel& answer = result.value();
            if (answer.status == kSuccessStatus) {
                // Unlike resendOtp, the session is set even when the answer's is empty.
                setSessionToConfirmed(answer.data.sessionToConfirmed);
                EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_CONFIRM_OTP_RESEND"));
            } else if (screen && isMounted(screen)) {
                ToastHelper::showError(screen, answer.message);
            }
        });
}

}  // namespace onboarding
