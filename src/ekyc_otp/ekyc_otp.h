// The one-time-password screen of both passwords: the first after registration
// ("/otp_step_one", kind "OTP_STEP_ONE") and the final one of step four ("/otp_step_four",
// kind "OTP_STEP_FOUR"). Six boxes, a three-minute countdown, resend, back and confirm.
#pragma once

#include <QWidget>

#include "app/change_subscription.h"
#include "helpers/clock.h"

class QLabel;
class QPushButton;
class QHBoxLayout;

namespace onboarding {

class EKycButtonAction;
class EKycButtonActionNoBg;
class EKycOTPEditTexts2;
class EKycOTPNotifier;
class EKycStepOneNotifier;

class EKycOtp : public QWidget {
    Q_OBJECT

public:
    static inline const QString kStepOne = QStringLiteral("OTP_STEP_ONE");
    static inline const QString kStepFour = QStringLiteral("OTP_STEP_FOUR");
    static constexpr int kCountdownSeconds = 180;

    explicit EKycOtp(const QString& otpType, QWidget* parent = nullptr);
    ~EKycOtp() override;

    const QString& otpType() const { return _otpType; }
    int secondsLeft() const { return _secondsLeft; }
    bool canResend() const { return _canResend; }

    QLabel* message() const { return _message; }
    QLabel* countdown() const { return _countdown; }
    QPushButton* resendButton() const { return _resend; }
    EKycOTPEditTexts2* entry() const { return _entry; }
    EKycButtonActionNoBg* backButton() const { return _back; }
    EKycButtonAction* confirmButton() const { return _confirm; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void startTimer();
    void tick();
    void onResendPressed();
    void onBackPressed();
    void onConfirmPressed();
    // Every notification of either model refreshes what they decide on this screen.
    void build();
    QString messageText() const;

    QString _otpType;
    EKycStepOneNotifier& _stepOne;
    EKycOTPNotifier& _otp;
    Timer _timer;
    int _secondsLeft = kCountdownSeconds;
    bool _canResend = false;
    bool _stale = false;

    QLabel* _message = nullptr;
    EKycOTPEditTexts2* _entry = nullptr;
    QLabel* _countdown = nullptr;
    QPushButton* _resend = nullptr;
    QHBoxLayout* _buttons = nullptr;
    EKycButtonActionNoBg* _back = nullptr;
    EKycButtonAction* _confirm = nullptr;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
