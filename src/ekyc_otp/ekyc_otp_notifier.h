// The state model of the one-time-password screen of steps one and four: the code as entered,
// the confirmation requests with their attempt limits, and the account-opening result of the
// final confirmation.
#pragma once

#include <QString>
#include <optional>

#include "apis/models/response/finish_response_model.h"
#include "apis/models/response/step_one_confirm_otp_response_model.h"
#include "app/change_notifier.h"
#include "app/latest_request.h"

class QWidget;

namespace onboarding {

class EKycOTPNotifier : public ChangeNotifier {
    Q_OBJECT

public:
    static inline const QString kLengthError = QStringLiteral("Mã OTP phải có độ dài 6 ký tự.");
    static inline const QString kGenericError =
        QStringLiteral("Có lỗi xảy ra, vui lòng thử lại sau");
    static inline const QString kUnknownStepError =
        QStringLiteral("Không xác định được bước tiếp theo của hồ sơ, vui lòng thử lại sau");
    static constexpr int kAttemptLimit = 3;

    explicit EKycOTPNotifier(QObject* parent = nullptr) : ChangeNotifier(parent) {}

    int wrongOtpCount() const { return _wrongOtpCount; }
    int wrongOtpCountStepFour() const { return _wrongOtpCountStepFour; }
    int resendOtpCount() const { return _resendOtpCount; }
    bool isLoading() const { return _isLoading; }
    const QString& otp() const { return _otp; }
    bool isOtpComplete() const { return _isOtpComplete; }
    const std::optional<FinishResponseModel>& finishResponseModel() const {
        return _finishResponseModel;
    }

    void setOtp(const QString& otp);
    void clearOtp();
    void clearData();
    void setIsLoading(bool loading);

    // True when one more resend is allowed; the fourth since the last reset is refused.
    bool increaseResendOtpCount(QWidget* context);
    void increaseWrongOtpCount(QWidget* context);
    void increaseWrongOtpCountStepFour(QWidget* context);

    // "Tiếp tục" of the two kinds of the screen; ignored while a confirmation is in flight.
    void stepOneConfirmOTP(QWidget* context);
    void stepFourConfirmOTP(QWidget* context);

    // Where the flow goes on after the first password, by the service's progress code. False
    // when the code leads nowhere (the customer stays).
    bool navigateLastStep(QWidget* context, const QString& lastStep, const QString& type);

    // Opens the online-banking registration page with the module's address opener, or toasts
    // that it cannot be opened.
    void openUrl(QWidget* context);

private:
    // Sets the loading flag until the answer comes or the screen goes.
    LatestRequest::Ticket beginRequest(QWidget* context);
    void onStepOneAnswer(QWidget* context, const StepOneConfirmOTPResponseModel& answer);
    void showMyDialog(QWidget* context);
    void showMyDialogWithMessage(QWidget* context, const QString& message);
    void countWrong(QWidget* context, int& counter);

    int _wrongOtpCount = 0;
    int _wrongOtpCountStepFour = 0;
    int _resendOtpCount = 0;
    bool _isLoading = false;
    QString _otp;
    bool _isOtpComplete = false;
    std::optional<FinishResponseModel> _finishResponseModel;
    // The confirmation in flight; an answer that comes after a newer one, or after its screen
    // went, changes nothing.
    LatestRequest _confirmation{*this};
};

}  // namespace onboarding
