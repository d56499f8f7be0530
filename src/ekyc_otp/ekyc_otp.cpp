/*
 * A screen that asks for the code sent by text message. It lays out a title, a message naming the
 * phone number, the code entry, a countdown, a resend button and a row for back and confirm. build
 * refreshes the changing parts and replaces both buttons; it runs on every second's tick and is
 * registered with both state models, but is put off while the screen is hidden. Resending restarts
 * the countdown and asks the step-one model for a new code, and confirming hands the code to the
 * OTP model; both choose their call by `_otpType`.
 */
#include "ekyc_otp/ekyc_otp.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_style.h"
#include "ekyc_otp/ekyc_otp_edit_texts2.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/navigator_helper.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace onboarding {
namespace {

// The text is escaped before it is wrapped, so a phone number holding "<" or "&" cannot turn into
// markup inside the rich-text message.
QString bold(const QString& text) {
    return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b>");
}

}  // namespace

EKycOtp::EKycOtp(const QString& otpType, QWidget* parent)
    : QWidget(parent),
      _otpType(otpType),
      _stepOne(StateModels::of<EKycStepOneNotifier>()),
      _otp(StateModels::of<EKycOTPNotifier>()) {
    setObjectName(QStringLiteral("ekyc_otp"));
    QWidget* content = makeScrollPage(this);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 40, 16, 16);
    column->setSpacing(20);

    auto* title = new QLabel(QStringLiteral("Vui lòng xác nhận mã OTP"), content);
    title->setObjectName(QStringLiteral("ekyc_otp_title"));
    title->setAlignment(Qt::AlignCenter);
    // On a narrow phone the title takes two lines rather than losing its ends.
    title->setWordWrap(true);
    title->setFont(ekyc_style::font(QStringLiteral("svn_gilroy_bold"), 20, QFont::Bold));
    column->addWidget(title);

    _message = new QLabel(content);
    _message->setObjectName(QStringLiteral("ekyc_otp_message"));
    _message->setWordWrap(true);
    _message->setTextFormat(Qt::RichText);
    _message->setFont(ekyc_style::medium(14));
    column->addWidget(_message);

    _entry = new EKycOTPEditTexts2(content);
    column->addWidget(_entry);

    _countdown = new QLabel(content);
    _countdown->setObjectName(QStringLiteral("ekyc_otp_countdown"));
    _countdown->setAlignment(Qt::AlignCenter);
    _countdown->setTextFormat(Qt::RichText);
    _countdown->setFont(ekyc_style::medium(14));
    column->addWidget(_countdown);

    _resend = new QPushButton(QStringLiteral("Gửi lại mã OTP"), content);
    _resend->setObjectName(QStringLiteral("ekyc_otp_resend"));
    _resend->setFlat(true);
    _resend->setFocusPolicy(Qt::NoFocus);
    _resend->setFont(ekyc_style::medium(16, QFont::DemiBold));
    _resend->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(_resend, &QPushButton::clicked, this, &EKycOtp::onResendPressed);
    column->addWidget(_resend);

    _buttons = new QHBoxLayout;
    _buttons->setSpacing(16);
    column->addLayout(_buttons);
    column->addStretch(1);

    // build is also called directly after following both models, so the first display does not
    // wait for a change in either.
    _subscription.follow(_stepOne, this, &EKycOtp::build);
    _subscription.follow(_otp, this, &EKycOtp::build);
    startTimer();
    build();
}

EKycOtp::~EKycOtp() {
    // The periodic callback captures this; cancelling it keeps a pending tick from reaching a
    // screen that has gone.
    _timer.cancel();
}

QString EKycOtp::messageText() const {
    // Opened without a registration answer (the host started on a later step), the number is
    // simply left empty.
    const QString phone = _stepOne.stepOneResponseModel()
                              ? _stepOne.stepOneResponseModel()->data.phoneT24
                              : QString();
    // Step-one codes and that lead code get the short centred message; every other case gets the
    // long one, which names the number twice in bold.
    if (_otpType == kStepOne || _stepOne.leadCode() == QLatin1String("LEAD-01")) {
        return QStringLiteral("<div align=\"center\">") +
               (QStringLiteral("Mã OTP đã được gửi về số điện thoại ") + phone +
                QStringLiteral(" Vui lòng nhập để tiếp tục"))
                   .toHtmlEscaped() +
               QStringLiteral("</div>");
    }
    // Rich text folds a run of spaces into one, so the doubled space is turned into a space and a
    // non-breaking space after escaping.
    return QStringLiteral("Quý khách đã có thông tin đăng ký ở Orvane với số điện thoại  ")
               .toHtmlEscaped()
               .replace(QStringLiteral("  "), QStringLiteral(" &nbsp;")) +
           bold(phone) +
           QStringLiteral(
               " vui lòng nhập mã xác thực OTP được gửi về số điện thoại này. Số điện "
               "thoại ")
               .toHtmlEscaped() +
           bold(phone) +
           QStringLiteral(
               " sẽ được sử dụng để đăng ký các dịch vụ mà quý khách thực hiện trong "
               "giao dịch này. Nếu quý khách muốn sử dụng số điện thoại mới, vui lòng "
               "tới chi nhánh gần nhất để được hỗ trợ")
               .toHtmlEscaped();
}

void EKycOtp::build() {
    // A screen that is covered or closing rebuilds once it shows again.
    if (_back && !isVisible()) {
        _stale = true;
        return;
    }
    _stale = false;
    _message->setText(messageText());
    _countdown->setText(
        QStringLiteral("Mã OTP sẽ hết hạn sau<span style=\"color:%1\"> %2 </span>giây")
            .arg(ekyc_style::errorRed.name())
            .arg(_secondsLeft));
    const QColor resendColor = _canResend ? ekyc_style::brandColor() : ekyc_style::mutedGrey;
    _resend->setStyleSheet(
        QStringLiteral("QPushButton{border:none;background:transparent;padding:8px;color:%1;}")
            .arg(resendColor.name()));

    // Both buttons are made anew on every call, so confirm takes the OTP model's complete and
    // loading flags as they are now.
    auto* back = new EKycButtonActionNoBg(
        QStringLiteral("Quay lại"), true, [this] { onBackPressed(); }, this);
    back->setObjectName(QStringLiteral("ekyc_otp_back"));
    auto* confirm = new EKycButtonAction(
        QStringLiteral("Tiếp tục"), _otp.isOtpComplete(), _otp.isLoading(),
        [this] { onConfirmPressed(); }, this);
    confirm->setObjectName(QStringLiteral("ekyc_otp_confirm"));
    // The old buttons leave the layout and are hidden at once, but deleteLater lets any event
    // still being delivered to them finish first.
    for (QWidget* old : {static_cast<QWidget*>(_back), static_cast<QWidget*>(_confirm)}) {
        if (old) {
            _buttons->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
    }
    _back = back;
    _confirm = confirm;
    _buttons->addWidget(_back, 1);
    _buttons->addWidget(_confirm, 1);
}

void EKycOtp::startTimer() {
    _timer = Clock::instance().periodic(
        std::chrono::seconds(1), [this] { tick(); }, this);
}

// At zero, resend is allowed and the ticks stop. At 150, resend is allowed early while the count
// goes on, so 150 shows as 149 with the resend button in the brand colour.
void EKycOtp::tick() {
    if (_secondsLeft == 0) {
        _canResend = true;
        _timer.cancel();
    } else if (_secondsLeft == 150) {
        _canResend = true;
        --_secondsLeft;
    } else {
        --_secondsLeft;
    }
    build();
}

void EKycOtp::onResendPressed() {
    if (!_canResend) {
        return;
    }
    // The old timer is cancelled before a new one starts, so only one ticks. build runs before the
    // request, so the full count and the muted button show at once.
    _secondsLeft = kCountdownSeconds;
    _canResend = false;
    _timer.cancel();
    startTimer();
    build();
    // Any other OTP type restarts the countdown but asks for no new code.
    if (_otpType == kStepOne) {
        _stepOne.resendOtp(this);
    } else if (_otpType == kStepFour) {
        _stepOne.resendOtpStepFour(this);
    }
}

void EKycOtp::onBackPressed() {
    // The model's OTP data is cleared before the screen is popped.
    _otp.clearData();
    NavigatorHelper::pop(this);
}

// Any other OTP type leaves this press without effect.
void EKycOtp::onConfirmPressed() {
    if (_otpType == kStepOne) {
        _otp.stepOneConfirmOTP(this);
    } else if (_otpType == kStepFour) {
        _otp.stepFourConfirmOTP(this);
    }
}

void EKycOtp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // This catches up on a rebuild that was put off while the screen was hidden.
    if (_stale) {
        build();
    }
}

}  // namespace onboarding
