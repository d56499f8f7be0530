// Step one and the one-time-password screen on the offscreen platform, against the sandbox over
// HTTPS, with real clicks and the typing of a phone keyboard.
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTest>

#include "apis/api_helper.h"
#include "app/navigator.h"
#include "app/state_models.h"
#include "components/ekyc_alert_dialog.h"
#include "components/ekyc_banner.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_edit_text_phone_number.h"
#include "components/ekyc_step_indicator.h"
#include "components/ekyc_style.h"
#include "ekyc_otp/ekyc_otp.h"
#include "ekyc_otp/ekyc_otp_edit_texts2.h"
#include "ekyc_otp/ekyc_otp_notifier.h"
#include "helpers/app_data.h"
#include "helpers/deployment_settings.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "step_one/ekyc_step_one.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_one/tests/flow_fixture.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "test_support/log_capture.h"
#include "test_support/phone_keyboard.h"
#include "test_support/raw_answer_server.h"
#include "test_support/test_pictures.h"

using namespace onboarding;
using namespace onboarding::testing;
using test_support::SandboxFault;
using test_support::SandboxService;
using namespace std::chrono_literals;

namespace {

// The phone the sandbox registrations use; the password screen's message is expected to show it.
const QString kPhone = QStringLiteral("0987654321");
// Service paths the sandbox records, used to count and inspect the requests the module sent.
const QString kRegister = QStringLiteral("user-api/lead-auth/public/api/register");
const QString kConfirm = QStringLiteral("user-api/lead-auth/public/api/confirmOTP");
// The password the sandbox accepts, used wherever a confirmation must succeed; tests use 000000
// for a wrong one.
const QString kOtp = QString::fromLatin1(SandboxService::kOneTimePassword);

// A successful confirmOTP body with a chosen lastStep, for use with a one-time sandbox override.
// The value is inserted raw, so escapes in it stay JSON escapes in the body.
QByteArray confirmAnswer(const QString& lastStep) {
    return QStringLiteral(
               R"({"status":"SUCCESS","code":"LEAD-00","message":"ok","path":"",)"
               R"("requestId":"r","data":{"jwt":"tok-123","lastStep":"%1","type":"NORMAL"}})")
        .arg(lastStep)
        .toUtf8();
}

// The private endpoints of the final (step-four) password: asking for it again and confirming it.
const QString kFinalRequest = QStringLiteral("user-api/lead-auth/private/api/registerOTP");
const QString kFinalConfirm = QStringLiteral("user-api/lead-auth/private/api/confirmOTP");

// A finish answer with a chosen status and message. Its data always carries the same account
// number.
QByteArray finishAnswer(const QString& status, const QString& message) {
    return QStringLiteral(R"({"status":"%1","code":"LEAD-00","message":"%2","path":"",)"
                          R"("requestId":"r","data":{"accountNumber":"0912345678"}})")
        .arg(status, message)
        .toUtf8();
}

}  // namespace

TEST_F(FlowTest, MainRoadFromStepOneThroughThePasswordToStepTwo) {
    start();
    auto* stepOne = topAs<EKycStepOne>();
    ASSERT_NE(stepOne, nullptr);
    // The id is built so that the confirmation is expected to carry the given progress code; the
    // empty code resumes at step two.
    ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
    // Exactly one registration event is expected for one successful registration.
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_ACCOUNT_INPUT"), 1);

    auto* otp = topAs<EKycOtp>();
    ASSERT_NE(otp, nullptr);
    EXPECT_EQ(otp->otpType(), EKycOtp::kStepOne);
    EXPECT_TRUE(otp->message()->text().contains(QStringLiteral(
        "Mã OTP đã được gửi về số điện thoại 0987654321 Vui lòng nhập để tiếp tục")));
    // The entry starts empty, so the confirm action starts disabled.
    EXPECT_FALSE(otp->confirmButton()->isActionEnabled());
    saveScreenshot("otp_step_one");

    confirmOtp(kOtp);
    ASSERT_TRUE(waitForTop("/step_two"));
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_OTP"), 1);
    EXPECT_TRUE(AppData::instance().getValue<QString>(AppData::kJwt).has_value());
    // The password screen was replaced, not covered, so the history holds only step one and step
    // two.
    EXPECT_EQ(NavigatorHelper::routingHistory(), (QStringList{"/step_one", "/step_two"}));
    const auto sent = sandbox->lastRequest(kConfirm);
    ASSERT_TRUE(sent.has_value());
    // The confirmation carries the typed password and the partner code the module received at
    // start-up.
    EXPECT_TRUE(sent->body.contains("\"otp\":\"123456\""));
    EXPECT_TRUE(sent->body.contains("\"partnerCode\":\"PN01\""));

    // Neither the password nor a session token ever reaches the log.
    const QString session =
        StateModels::of<EKycStepOneNotifier>().sessionToConfirmed().value_or("");
    const QString jwt = AppData::instance().getValue<QString>(AppData::kJwt).value_or("");
    // An empty token would make contains() true for every line, so the session must be non-empty
    // before the scan means anything.
    ASSERT_FALSE(session.isEmpty());
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(kOtp)) << line.toStdString();
        EXPECT_FALSE(line.contains(session)) << line.toStdString();
        EXPECT_FALSE(line.contains(jwt)) << line.toStdString();
    }
}

// Each code runs on a fresh module. The old one is reset and NavigatorHelper's history cleared,
// because routingHistory is read from NavigatorHelper, not from the module.
TEST_F(FlowTest, EachProgressCodeResumesAtItsRoute) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"1", "/step_two"},
        {"2", "/step_three"},
        {"3-0", "/step_three"},
        {"3-1", "/step_three"},
        {"3-2", "/step_three"},
        {"3-3", "/step_four_point_one"},
        {"4-1", "/step_four_point_two"},
        {"4-2", "/step_four_point_two"},
    };
    for (const auto& [code, route] : cases) {
        SCOPED_TRACE(code.toStdString());
        module.reset();
        NavigatorHelper::resetForTests();
        start();
        ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt(code)));
        confirmOtp(kOtp);
        ASSERT_TRUE(waitForTop(route)) << topName().toStdString();
        // The step-two model keeps the code whichever route was taken.
        EXPECT_EQ(StateModels::of<EKycStepTwoNotifier>().lastStep(), code);
        // The password screen was replaced, not covered.
        EXPECT_EQ(NavigatorHelper::routingHistory(), (QStringList{"/step_one", route}));
    }
    // The special lead type goes to step two whatever its code, carrying the code along.
    module.reset();
    NavigatorHelper::resetForTests();
    start();
    ASSERT_TRUE(registerWith(kPhone, QStringLiteral("990000000077")));
    confirmOtp(kOtp);
    ASSERT_TRUE(waitForTop("/step_two"));
    // The code is kept though this route ignored it, and navigateStep then uses it: 3-0 leads on
    // to step three.
    EXPECT_EQ(StateModels::of<EKycStepTwoNotifier>().lastStep(), QStringLiteral("3-0"));
    StateModels::of<EKycStepTwoNotifier>().navigateStep(top());
    EXPECT_EQ(topName(), QStringLiteral("/step_three"));
}

TEST_F(FlowTest, UnknownProgressCodeSaysSoAndTheEntryTakesANewCode) {
    start();
    ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
    // The service's code reaches the log as one line of the module's own.
    test_support::LogCapture log;
    // The JSON escapes in the raw string decode to a real newline and an escape character inside
    // lastStep. The log check below therefore shows the module writing them back escaped, on one
    // line, instead of letting them break or restyle the log.
    sandbox->setFault(
        kConfirm,
        SandboxFault::answer(200, confirmAnswer(R"(3-4\nGo to Step: /x\u001b[2J)")).once());
    confirmOtp(kOtp);
    ASSERT_TRUE(waitFor([&] { return !toastText().isEmpty(); }));
    // An unknown code shows the unknown-step toast and does not navigate.
    EXPECT_EQ(toastText(), EKycOTPNotifier::kUnknownStepError);
    EXPECT_TRUE(log.contains(QStringLiteral(R"(Unknown last step: 3-4\nGo to Step: /x\u001b[2J)")))
        << log.text().toStdString();
    // No raw escape byte (0x1b) may appear anywhere in the captured log text.
    EXPECT_FALSE(log.text().contains(QChar(0x1b)));
    auto* otp = topAs<EKycOtp>();
    ASSERT_NE(otp, nullptr);
    EXPECT_FALSE(otp->confirmButton()->isLoading());
    // After the failure, loading ends and the entry is emptied. Fresh typing therefore fills from
    // the first box: the sixth box shows the last digit of 654321, which is 1.
    EXPECT_TRUE(otp->entry()->input()->text().isEmpty());
    click(otp->entry()->input());
    type(QStringLiteral("654321"));
    EXPECT_EQ(otp->entry()->boxes()[5]->shownCharacter(), QStringLiteral("1"));
}

// Three wrong passwords each raise the count and keep the screen. The fourth resets the count to
// 0, shows the too-many-attempts toast, and returns to step one after a delay.
TEST_F(FlowTest, FourthWrongPasswordReturnsToStepOne) {
    start();
    ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
    for (int attempt = 1; attempt <= 3; ++attempt) {
        confirmOtp(QStringLiteral("000000"));
        // Waiting on the request count first makes sure this attempt's request was sent, and not
        // just that an earlier one finished loading.
        ASSERT_TRUE(waitFor([&] { return sandbox->requests(kConfirm).size() == attempt; }));
        ASSERT_TRUE(waitFor([&] { return !topAs<EKycOtp>()->confirmButton()->isLoading(); }));
        EXPECT_EQ(StateModels::of<EKycOTPNotifier>().wrongOtpCount(), attempt);
        EXPECT_EQ(topName(), QStringLiteral("/otp_step_one"));
        // The service's refusal is shown; the entry is emptied for the next try.
        clock.advance(3s);
        click(topAs<EKycOtp>()->entry()->input());
        // Selecting all makes the next typed code replace any leftover text instead of appending
        // to it.
        topAs<EKycOtp>()->entry()->input()->selectAll();
    }
    confirmOtp(QStringLiteral("000000"));
    ASSERT_TRUE(waitFor([&] { return toastText() == ToastHelper::kTooManyAttempts; }));
    // The count is already 0 while the screen is still up, so the reset happens as the fourth
    // failure is handled, not on leaving.
    EXPECT_EQ(StateModels::of<EKycOTPNotifier>().wrongOtpCount(), 0);
    EXPECT_EQ(topName(), QStringLiteral("/otp_step_one"));
    // The return to step one is timed on the hand-driven clock and fires only once the clock is
    // advanced by 2000 ms.
    clock.advance(2000ms);
    ASSERT_TRUE(waitForTop("/step_one"));
    // Returning pops the password screen, so only step one is left in the history.
    EXPECT_EQ(NavigatorHelper::routingHistory(), QStringList{"/step_one"});
}

TEST_F(FlowTest, CountdownResendAndTheResentPasswordConfirms) {
    start();
    ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
    auto* otp = topAs<EKycOtp>();
    const QString firstSession =
        StateModels::of<EKycStepOneNotifier>().sessionToConfirmed().value_or("");

    // Grey at first: a press does nothing.
    click(otp->resendButton());
    // Still one register request: the press before the countdown allowed a resend sent nothing.
    EXPECT_EQ(sandbox->requests(kRegister).size(), 1);
    // The countdown starts at 180. At 30 s it shows 180 − 30 = 150 and resend is still off. One
    // second later it shows 149 and resend turns on, so the resend opens after 31 s.
    clock.advance(30s);
    EXPECT_FALSE(otp->canResend());
    EXPECT_TRUE(otp->countdown()->text().contains(" 150 "));
    clock.advance(1s);
    EXPECT_TRUE(otp->canResend());
    EXPECT_TRUE(otp->countdown()->text().contains(" 149 "));
    // The enabled resend button is drawn in the brand colour.
    EXPECT_TRUE(otp->resendButton()->styleSheet().contains(ekyc_style::brandColor().name()));

    click(otp->resendButton());
    // A resend restarts the countdown at 180 at once, before its answer arrives, and closes the
    // resend again.
    EXPECT_EQ(otp->secondsLeft(), 180);
    EXPECT_FALSE(otp->canResend());
    // The resend's answer brings a new session token, which replaces the first one in the step-one
    // model.
    ASSERT_TRUE(waitFor([&] {
        return StateModels::of<EKycStepOneNotifier>().sessionToConfirmed().value_or("") !=
               firstSession;
    }));
    EXPECT_EQ(sandbox->requests(kRegister).size(), 2);

    // The countdown runs down to 0 and stops there.
    clock.advance(180s);
    EXPECT_EQ(otp->secondsLeft(), 0);
    clock.advance(5s);
    EXPECT_EQ(otp->secondsLeft(), 0);
    // No timer is left pending once the countdown reaches 0, so it does not keep ticking.
    EXPECT_EQ(clock.pendingTimers(), 0);

    // The resent password confirms with the session that came with it.
    confirmOtp(kOtp);
    ASSERT_TRUE(waitForTop("/step_two"));
    // The confirmation body must hold the latest session token, not the first.
    EXPECT_TRUE(sandbox->lastRequest(kConfirm)->body.contains(
        StateModels::of<EKycStepOneNotifier>().sessionToConfirmed()->toUtf8()));
}

TEST_F(FlowTest, FourthResendIsRefusedAndTheScreenStays) {
    start();
    ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
    auto* otp = topAs<EKycOtp>();
    // Requests and answers are counted from the log lines, not from the sandbox, so the refused
    // resend can be shown to start nothing at all.
    const auto answers = [&] { return log.lines().filter(QStringLiteral("API_RESPONSE")).size(); };
    const auto requests = [&] {
        return log.lines().filter(QStringLiteral("API_REQUEST: ")).size();
    };
    for (int resend = 1; resend <= 4; ++resend) {
        // Each resend restarts the countdown at 180, so 31 s brings it to 149 and reopens the
        // resend every round.
        clock.advance(31s);
        ASSERT_TRUE(otp->canResend());
        const qsizetype answered = answers();
        const qsizetype asked = requests();
        click(otp->resendButton());
        if (resend < 4) {
            // The clock moves on only once the answer is in: moved while the request is out, it
            // would end the request by its own time limit instead.
            ASSERT_TRUE(waitFor([&] { return answers() > answered; })) << resend;
        } else {
            // Refused on the spot: the toast shows and no request is even started.
            EXPECT_EQ(toastText(), ToastHelper::kTooManyAttempts);
            EXPECT_EQ(requests(), asked);
        }
        clock.advance(3s);  // any toast goes
    }
    EXPECT_EQ(sandbox->requests(kRegister).size(), 4);  // the fourth resend sends nothing
    EXPECT_EQ(topName(), QStringLiteral("/otp_step_one"));
    // The refused resend neither pushes nor pops a route.
    EXPECT_EQ(NavigatorHelper::routingHistory(), (QStringList{"/step_one", "/otp_step_one"}));
    clock.advance(31s);
    // Once refused, a later resend on the same screen is refused again.
    click(otp->resendButton());
    EXPECT_EQ(toastText(), ToastHelper::kTooManyAttempts);

    // Going back resets the counts: three resends are allowed again.
    clock.advance(3s);
    click(otp->backButton());
    EXPECT_EQ(topName(), QStringLiteral("/step_one"));
    EXPECT_EQ(StateModels::of<EKycOTPNotifier>().resendOtpCount(), 0);
}

// A desktop keyboard types only what the field's phone keyboard could: digits, and on the phone
// keyboard also "+", "*" and "#". An input-method commit (a paste) is not filtered here.
TEST_F(FlowTest, NumberFieldsTakeOnlyTheKeysOfTheirKeyboard) {
    start();
    // The fields are fetched again through topAs at each check, because the screen may rebuild
    // them, as the focus checks below rely on.
    QLineEdit* phone = topAs<EKycStepOne>()->phoneField()->input();
    click(phone);
    // Letters and the space are dropped, so only 1 and 2 land.
    test_support::typeCharacters(phone, QStringLiteral("abc 12"));
    EXPECT_EQ(topAs<EKycStepOne>()->phoneField()->input()->text(), QStringLiteral("12"));
    // The counter shows what is left of ten digits: 10 − 2 = 8.
    EXPECT_EQ(topAs<EKycStepOne>()->phoneField()->bottomLine()->text(),
              QStringLiteral("Còn lại 8/10 số"));
    // Typing goes to the focus widget, which after a rebuild may no longer be the pointer taken
    // above.
    test_support::typeCharacters(QApplication::focusWidget(), QStringLiteral("+*#x"));
    // +, * and # are keys of the phone keypad, so the phone field takes them, though they fail the
    // phone rule.
    EXPECT_EQ(topAs<EKycStepOne>()->phoneField()->input()->text(), QStringLiteral("12+*#"));

    // The phone field's leaving rebuilds the screen: the press's focus lands in the new field.
    click(topAs<EKycStepOne>()->idNumberField()->input());
    ASSERT_EQ(QApplication::focusWidget(), topAs<EKycStepOne>()->idNumberField()->input());
    test_support::typeCharacters(QApplication::focusWidget(), QStringLiteral("ab1+2 "));
    // The id field's keyboard has digits only: letters, + and the space are all dropped.
    EXPECT_EQ(topAs<EKycStepOne>()->idNumberField()->input()->text(), QStringLiteral("12"));

    module.reset();
    NavigatorHelper::resetForTests();
    // The password screen is opened directly, without a registration, to check the entry's own
    // filter.
    start(platform::OperatingSystem::android, QStringLiteral("/otp_step_one"));
    ASSERT_NE(topAs<EKycOtp>(), nullptr);
    test_support::typeCharacters(topAs<EKycOtp>()->entry()->input(), QStringLiteral("1a2-3"));
    // The dash and the letter are dropped before the model sees the code.
    EXPECT_EQ(StateModels::of<EKycOTPNotifier>().otp(), QStringLiteral("123"));
}

TEST_F(FlowTest, ValidationMessagesUnderTheFields) {
    start();
    auto* screen = topAs<EKycStepOne>();
    // Submitting with the phone still empty shows the format error under the phone field.
    click(screen->submitButton());
    EXPECT_EQ(topAs<EKycStepOne>()->phoneField()->errorLine()->text(),
              EKycStepOneNotifier::kPhoneFormatError);

    // Letters and a wrong start fail the rule when the field is left.
    clickAndType(topAs<EKycStepOne>()->phoneField()->input(), QStringLiteral("09ab"));
    // Moving the focus to the id field is what runs the phone check.
    click(topAs<EKycStepOne>()->idNumberField()->input());
    EXPECT_TRUE(topAs<EKycStepOne>()->phoneField()->errorLine()->isVisible());
    topAs<EKycStepOne>()->phoneField()->input()->clear();
    clickAndType(topAs<EKycStepOne>()->phoneField()->input(), kPhone);
    // The tenth digit clears the error; the new fields keep the focus where the customer is.
    EXPECT_FALSE(topAs<EKycStepOne>()->phoneField()->errorLine()->isVisible());
    EXPECT_TRUE(topAs<EKycStepOne>()->phoneField()->input()->hasFocus());
    EXPECT_EQ(topAs<EKycStepOne>()->phoneField()->bottomLine()->text(),
              QStringLiteral("Còn lại 0/10 số"));

    // Ten characters is neither nine nor twelve, so the submit below must refuse it.
    clickAndType(topAs<EKycStepOne>()->idNumberField()->input(), QStringLiteral("1234567890"));
    // Leaving the id field does not check it.
    click(topAs<EKycStepOne>()->phoneField()->input());
    EXPECT_FALSE(topAs<EKycStepOne>()->idNumberField()->errorLine()->isVisible());
    click(topAs<EKycStepOne>()->submitButton());
    EKycEditText* id = topAs<EKycStepOne>()->idNumberField();
    EXPECT_EQ(id->errorLine()->text(), EKycStepOneNotifier::kIdNumberFormatError);
    // The error line takes the place of the remaining-count line under the field.
    EXPECT_FALSE(id->bottomLine()->isVisible());
    // Nothing is sent while a field fails.
    EXPECT_TRUE(sandbox->requests(kRegister).isEmpty());
    saveScreenshot("step_one_errors");

    // Nine characters of any kind pass here; the service refuses letters.
    topAs<EKycStepOne>()->idNumberField()->input()->clear();
    clickAndType(topAs<EKycStepOne>()->idNumberField()->input(), QStringLiteral("Trần123😀"));
    click(topAs<EKycStepOne>()->submitButton());
    // This time the request is sent, and the sandbox's refusal comes back as a toast while step
    // one stays.
    ASSERT_TRUE(waitFor([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(sandbox->requests(kRegister).size(), 1);
    EXPECT_EQ(topName(), QStringLiteral("/step_one"));
}

TEST_F(FlowTest, FailedOrTimedOutRegistrationLeavesTheButtonUsable) {
    start();
    // The first registration gets an HTTP 500 once; the request after it is answered normally.
    sandbox->setFault(kRegister, SandboxFault::http500().once());
    clickAndType(topAs<EKycStepOne>()->phoneField()->input(), kPhone);
    clickAndType(topAs<EKycStepOne>()->idNumberField()->input(), SandboxService::pidResumingAt(""));
    click(topAs<EKycStepOne>()->submitButton());
    // Loading ends after the failure, and the button leaves its loading state.
    ASSERT_TRUE(waitFor([&] { return !StateModels::of<EKycStepOneNotifier>().isLoading(); }));
    EXPECT_EQ(topName(), QStringLiteral("/step_one"));
    EXPECT_FALSE(topAs<EKycStepOne>()->submitButton()->isLoading());

    // A time-out, then two quick presses: one request each time.
    sandbox->setFault(kRegister, SandboxFault::delayed(90s).once());
    sandbox->clearRequests();
    // The second press comes while the first request is loading and must not send another.
    click(topAs<EKycStepOne>()->submitButton());
    click(topAs<EKycStepOne>()->submitButton());
    ASSERT_TRUE(waitFor([&] { return sandbox->requests(kRegister).size() == 1; }));
    // The button shows loading while the delayed request is out.
    EXPECT_TRUE(topAs<EKycStepOne>()->submitButton()->isLoading());
    clock.advance(61s);
    ASSERT_TRUE(waitFor([&] { return !StateModels::of<EKycStepOneNotifier>().isLoading(); }));
    // Four more seconds let the time-out's toast go before the next presses.
    clock.advance(4s);
    // A request is started (and logged) on the press itself: the second press starts none.
    const auto started = [&] {
        // Counts the register start lines in the log. The $ pins the path to the end of the line,
        // so other paths do not match.
        return log.lines()
            .filter(QRegularExpression(QStringLiteral("API_REQUEST: .*") + kRegister + "$"))
            .size();
    };
    const qsizetype before = started();
    click(topAs<EKycStepOne>()->submitButton());
    click(topAs<EKycStepOne>()->submitButton());
    EXPECT_EQ(started(), before + 1);
    ASSERT_TRUE(waitForTop("/otp_step_one"));
    // Two requests since the clear: the timed-out one and the one from the last pair of presses.
    EXPECT_EQ(sandbox->requests(kRegister).size(), 2);
}

TEST_F(FlowTest, RegistrationThatReachesNoServiceSaysSoOnce) {
    // A server listens and closes at the end of the block, leaving a local port number that nobody
    // listens on, so connecting there is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    struct Case {
        const char* name;
        DeploymentSettings settings;
    };
    // A server whose answer is not HTTP: Qt's stack would send the registration again by
    // itself.
    test_support::RawAnswerServer broken;
    ASSERT_TRUE(broken.isListening());
    // Each case starts from the sandbox settings and breaks one thing: the address, the trusted
    // certificates, or the protocol spoken.
    Case cases[] = {{"a loopback port nobody listens on", sandboxDeployment()},
                    {"the sandbox's certificate, not trusted", sandboxDeployment()},
                    {"a server that answers what is not HTTP", sandboxDeployment()}};
    cases[0].settings.testBaseUrl =
        QStringLiteral("https://127.0.0.1:%1/onboarding/").arg(closedPort);
    // With the extra CA certificates cleared, the sandbox's own certificate is no longer trusted
    // and TLS fails.
    cases[1].settings.extraCaCertificates.clear();
    cases[2].settings.testBaseUrl = broken.baseUrl() + QStringLiteral("onboarding/");
    // The raw server's certificates are added so that TLS succeeds and only the non-HTTP answer
    // fails.
    cases[2].settings.extraCaCertificates += broken.caCertificates();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module.reset();
        NavigatorHelper::resetForTests();
        // The log is cleared for each case, so the failure line found below belongs to this case.
        log.clear();
        startWith(c.settings);
        clickAndType(topAs<EKycStepOne>()->phoneField()->input(), kPhone);
        clickAndType(topAs<EKycStepOne>()->idNumberField()->input(),
                     SandboxService::pidResumingAt(""));
        click(topAs<EKycStepOne>()->submitButton());
        ASSERT_TRUE(waitFor([&] { return !StateModels::of<EKycStepOneNotifier>().isLoading(); }));
        // Late events are let through first, so a second toast from the same failure would be
        // caught.
        test_support::settle();
        // Exactly one retry-later toast, whichever way the connection failed.
        EXPECT_EQ(openToastTexts(), QStringList{ApiHelper::kRetryLaterMessage})
            << openToastTexts().join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(topAs<EKycStepOne>()->submitButton()->isLoading());
        EXPECT_EQ(topName(), QStringLiteral("/step_one"));
        EXPECT_FALSE(log.lines().filter(QStringLiteral("Registration failed: ")).isEmpty());
    }
    // None of the cases reached the sandbox itself.
    EXPECT_TRUE(sandbox->requests(kRegister).isEmpty());
    // One press, one registration sent.
    EXPECT_EQ(broken.requests().join('\n').toStdString(),
              ("POST /onboarding/" + kRegister).toStdString());
}

TEST_F(FlowTest, AnswerAfterTheScreenHasGoneNeitherNavigatesNorToasts) {
    start();
    ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
    // The 300 ms delay keeps the confirmation's answer out long enough to leave the screen first.
    sandbox->setFault(kConfirm, SandboxFault::delayed(300ms).once());
    confirmOtp(kOtp);
    ASSERT_TRUE(waitFor([&] { return sandbox->requests(kConfirm).size() == 1; }));
    // A QPointer turns null when the screen is destroyed, which is awaited below.
    QPointer<EKycOtp> gone = topAs<EKycOtp>();
    click(gone->backButton());
    EXPECT_EQ(topName(), QStringLiteral("/step_one"));
    // The request ends with its screen: once the screen is destroyed nothing of it can answer.
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    QCoreApplication::processEvents();
    // Once the screen is gone, nothing is navigated, toasted or left loading.
    EXPECT_EQ(topName(), QStringLiteral("/step_one"));
    EXPECT_TRUE(toastText().isEmpty());
    EXPECT_FALSE(StateModels::of<EKycOTPNotifier>().isLoading());
    EXPECT_EQ(NavigatorHelper::routingHistory(), QStringList{"/step_one"});
}

TEST_F(FlowTest, ChangedPhoneAsksWhichNumberAndTheDialogLeavesTheHistoryAlone) {
    start();
    const QString pid = SandboxService::pidResumingAt("");
    // The first registration records this phone for the id. Going back and submitting another
    // number for the same id is expected to bring the lead-02 dialog.
    ASSERT_TRUE(registerWith(kPhone, pid));
    click(topAs<EKycOtp>()->backButton());
    ASSERT_EQ(topName(), QStringLiteral("/step_one"));
    topAs<EKycStepOne>()->phoneField()->input()->clear();
    clickAndType(topAs<EKycStepOne>()->phoneField()->input(), QStringLiteral("0911111111"));
    click(topAs<EKycStepOne>()->submitButton());
    EKycAlertDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        // The dialog is looked up by its object name and must also be visible, not merely created.
        dialog = module->view()->findChild<EKycAlertDialog*>("alert_dialog_lead_02");
        return dialog && dialog->isVisible();
    }));
    // The body names the phone on record, the first number, not the new one.
    EXPECT_TRUE(dialog->findChild<QLabel*>("ekyc_alert_body")
                    ->text()
                    .contains(QStringLiteral("với số điện thoại 0987654321, quý khách có chắc")));
    saveScreenshot("step_one_lead_02");
    // The history is read while the dialog is up; the dialog adds no route.
    const QStringList history = NavigatorHelper::routingHistory();

    QPushButton* useNew = nullptr;
    // The button is found by its label among all the dialog's buttons.
    for (auto* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("Sử dụng SĐT mới")) {
            useNew = button;
        }
    }
    click(useNew);
    // The choice leaves the history as it was; only the password screen that follows is pushed.
    EXPECT_EQ(NavigatorHelper::routingHistory(), history);
    ASSERT_TRUE(waitForTop("/otp_step_one"));
    // The new number goes to the update-phone endpoint, together with the same id.
    const auto sent = sandbox->lastRequest("user-api/lead-auth/public/api/update-phone");
    ASSERT_TRUE(sent.has_value());
    EXPECT_TRUE(sent->body.contains("\"phone\":\"0911111111\""));
    EXPECT_TRUE(sent->body.contains(pid.toUtf8()));
}

TEST_F(FlowTest, ExistingCustomerDialogsAndTheRegistrationPage) {
    start();
    ASSERT_TRUE(registerWith(kPhone, QStringLiteral("990000000004")));
    // This confirmation is expected to open the lead-04 dialog instead of routing on.
    confirmOtp(kOtp);
    EKycAlertDialog* dialog = nullptr;
    ASSERT_TRUE(waitFor([&] {
        dialog = module->view()->findChild<EKycAlertDialog*>("alert_dialog_lead_04");
        return dialog != nullptr;
    }));
    // The body includes the hotline that startWith sets.
    EXPECT_TRUE(dialog->findChild<QLabel*>("ekyc_alert_body")->text().contains("1900 1234"));
    // No password event is sent when the dialog is shown instead.
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_OTP"), 0);
    // The first button found closes the dialog, leaving the password screen on top.
    click(dialog->findChild<QPushButton*>());
    EXPECT_EQ(topName(), QStringLiteral("/otp_step_one"));

    // The registration page: opened when the platform can open it, a toast when it cannot.
    const QUrl registrationPage(DeploymentSettings::current().onlineBankingRegistrationUrl);
    // The case runs once with a URL opener that can open and once with one that cannot; both must
    // ask for the same page.
    for (const bool canOpen : {true, false}) {
        SCOPED_TRACE(canOpen ? "can open" : "cannot open");
        module.reset();
        NavigatorHelper::resetForTests();
        ToastHelper::resetForTests();
        // The opener's records are cleared for each case, so asked() lists only this case's
        // request.
        urlOpener.clear();
        urlOpener.setCanOpen(canOpen);
        start();
        ASSERT_TRUE(registerWith(kPhone, QStringLiteral("990000000005")));
        confirmOtp(kOtp);
        ASSERT_TRUE(waitFor([&] {
            dialog = module->view()->findChild<EKycAlertDialog*>("alert_dialog_lead_05");
            return dialog != nullptr;
        }));
        click(dialog->findChild<QPushButton*>());
        EXPECT_EQ(urlOpener.asked(), std::vector<QUrl>{registrationPage});
        EXPECT_EQ(urlOpener.opened().size(), canOpen ? 1u : 0u);
        // When the page cannot be opened, a not-found toast shows; when it can, there is no toast.
        EXPECT_EQ(toastText(),
                  canOpen ? QString() : QStringLiteral("Lỗi không tìm thấy Orvane Luma"));
    }
}

TEST_F(FlowTest, CloseRequestOnIosDismissesOnlyForTheTextTrueAndAFailureKeepsTheScreen) {
    struct Case {
        const char* name;
        platform::HostAnswer answer;
        bool leaves;
        int dismissals;
    };
    // A successful answer of any value pushes the waiting screen "/". Only the text "true" also
    // dismisses the module. An error or a not-implemented answer keeps step one.
    const std::vector<Case> cases = {
        {"text true", platform::HostAnswer::success(QStringLiteral("true")), true, 1},
        {"text false", platform::HostAnswer::success(QStringLiteral("false")), true, 0},
        {"boolean true", platform::HostAnswer::success(true), true, 0},
        // The host's error code is logged as one line of the module's own.
        {"error", platform::HostAnswer::error(QStringLiteral("E\nforged"), QStringLiteral("no")),
         false, 0},
        {"not implemented", platform::HostAnswer::notImplemented(), false, 0},
    };
    test_support::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module.reset();
        NavigatorHelper::resetForTests();
        bridge.clearCalls();
        // Dismissals are counted relative to this case's start, since the bridge outlives the
        // modules.
        const int dismissedBefore = bridge.dismissCount();
        start(platform::OperatingSystem::ios);
        auto* back = top()->findChild<QPushButton*>("ekyc_step_back");
        click(back);
        // Pressed again while the host has not answered (a double tap): asked again, and each
        // request waits for its own answer.
        click(back);
        const auto calls = bridge.callsOn(QStringLiteral("close"));
        // Both presses reached the host as two separate close calls, each with the same argument.
        ASSERT_EQ(calls.size(), 2u);
        for (const auto& call : calls) {
            EXPECT_EQ(call.method, QStringLiteral("close"));
            EXPECT_EQ(call.argument, platform::HostValue::map({{"data", "EKyc Closing"}}));
        }
        // A host that asks its user once answers the first request only: that answer acts.
        ASSERT_TRUE(bridge.answer(0, c.answer));
        QApplication::processEvents();
        EXPECT_EQ(bridge.dismissCount() - dismissedBefore, c.dismissals);
        if (c.leaves) {
            // The waiting screen "/" is pushed over step one.
            EXPECT_EQ(topName(), QStringLiteral("/"));
            EXPECT_EQ(NavigatorHelper::routingHistory(), (QStringList{"/step_one", "/"}));
        } else {
            EXPECT_EQ(topName(), QStringLiteral("/step_one"));
            EXPECT_EQ(NavigatorHelper::routingHistory(), QStringList{"/step_one"});
            // The arrow still works.
            click(back);
            // The third press makes a third call, though the second is still unanswered.
            EXPECT_EQ(bridge.callsOn(QStringLiteral("close")).size(), 3u);
        }

        // The second request's "true": after an answer that left, it changes nothing, even
        // with the first screen on top again (the waiting screen popped by the system back);
        // after a failure it acts as any answer does.
        if (c.leaves) {
            ASSERT_TRUE(module->handleBackAction());
            ASSERT_EQ(topName(), QStringLiteral("/step_one"));
        }
        const QStringList history = NavigatorHelper::routingHistory();
        ASSERT_TRUE(bridge.answer(1, platform::HostAnswer::success(QStringLiteral("true"))));
        QApplication::processEvents();
        if (c.leaves) {
            EXPECT_EQ(bridge.dismissCount() - dismissedBefore, c.dismissals);
            EXPECT_EQ(topName(), QStringLiteral("/step_one"));
            EXPECT_EQ(NavigatorHelper::routingHistory(), history);
        } else {
            // After a failure the second answer acts in full: one dismissal and the waiting screen
            // on top.
            EXPECT_EQ(bridge.dismissCount() - dismissedBefore, 1);
            EXPECT_EQ(topName(), QStringLiteral("/"));
        }
    }
    // The error code's newline appears in the log as a backslash and n, within one line.
    EXPECT_TRUE(log.contains(QStringLiteral("Close request failed: E\\nforged")));
    // No line of the log starts "forged": not after a break inside an entry, nor on its own.
    EXPECT_FALSE(log.text().contains(QStringLiteral("\nforged")));
}

TEST_F(FlowTest, CloseRequestWaitsForALateAnswerWhileTheScreenStaysUsable) {
    start(platform::OperatingSystem::ios);
    const int dismissedBefore = bridge.dismissCount();
    click(top()->findChild<QPushButton*>("ekyc_step_back"));
    ASSERT_EQ(bridge.callsOn(QStringLiteral("close")).size(), 1u);
    // The host asks its user first, who takes a while; the customer may type meanwhile.
    clock.advance(60s);
    ASSERT_EQ(topName(), QStringLiteral("/step_one"));
    clickAndType(topAs<EKycStepOne>()->phoneField()->input(), kPhone);
    EXPECT_EQ(StateModels::of<EKycStepOneNotifier>().phoneNumber(), kPhone);
    ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"),
                                  platform::HostAnswer::success(QStringLiteral("true"))));
    QApplication::processEvents();
    EXPECT_EQ(bridge.dismissCount() - dismissedBefore, 1);
    EXPECT_EQ(topName(), QStringLiteral("/"));

    // Asked again, the customer moves on before the host answers: the answer that comes then
    // neither dismisses the module nor pushes the waiting screen over the next one.
    module.reset();
    NavigatorHelper::resetForTests();
    bridge.clearCalls();
    start(platform::OperatingSystem::ios);
    const int dismissedThen = bridge.dismissCount();
    click(top()->findChild<QPushButton*>("ekyc_step_back"));
    ASSERT_EQ(bridge.callsOn(QStringLiteral("close")).size(), 1u);
    // Registering moves on to the password screen before the host answers.
    ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
    ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"),
                                  platform::HostAnswer::success(QStringLiteral("true"))));
    QApplication::processEvents();
    EXPECT_EQ(bridge.dismissCount(), dismissedThen);
    EXPECT_EQ(topName(), QStringLiteral("/otp_step_one"));
    // Back on the first screen, the back arrow asks again.
    click(topAs<EKycOtp>()->backButton());
    ASSERT_EQ(topName(), QStringLiteral("/step_one"));
    // The first call has been answered, so the arrow sends a second one.
    click(top()->findChild<QPushButton*>("ekyc_step_back"));
    EXPECT_EQ(bridge.callsOn(QStringLiteral("close")).size(), 2u);

    // The module goes while the host has not answered: nothing of the call is left, and the
    // answer that comes at last reaches nothing.
    module.reset();
    // Pending deletions run first, so the check below sees what truly outlives the module.
    test_support::settle();
    // No object of the unanswered call is left parented to the bridge.
    EXPECT_TRUE(bridge.findChildren<QObject*>().isEmpty());
    ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"),
                                  platform::HostAnswer::success(QStringLiteral("true"))));
    QApplication::processEvents();
    EXPECT_EQ(bridge.dismissCount(), dismissedThen);
}

TEST_F(FlowTest, CloseAnswerActsUnderAToastOrAnAlertOverTheFirstScreen) {
    // The back arrow pressed, then a popup opens over the first screen while the host asks its
    // user: a toast of a failed registration, or the alert that asks which phone number counts.
    struct Case {
        const char* name;
        // Each case presses back itself, at its own point, and then leaves a popup over step one.
        std::function<void()> pressBackThenCover;
        bool alert;
    };
    const auto pressBack = [&] { click(top()->findChild<QPushButton*>("ekyc_step_back")); };
    const std::vector<Case> cases = {
        {"toast",
         [&] {
             clickAndType(topAs<EKycStepOne>()->phoneField()->input(), kPhone);
             clickAndType(topAs<EKycStepOne>()->idNumberField()->input(),
                          SandboxService::pidResumingAt(""));
             // Back is pressed after the fields are filled and before the failing submit, so the
             // host's answer is still out when the toast shows.
             pressBack();
             sandbox->setFault(kRegister, SandboxFault::http500().once());
             click(topAs<EKycStepOne>()->submitButton());
             ASSERT_TRUE(waitFor([&] { return !toastText().isEmpty(); }));
         },
         false},
        {"alert",
         [&] {
             ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
             click(topAs<EKycOtp>()->backButton());
             ASSERT_EQ(topName(), QStringLiteral("/step_one"));
             // Back is pressed on step one after returning from the password screen, so the
             // lead-02 alert opens while the close call waits.
             pressBack();
             topAs<EKycStepOne>()->phoneField()->input()->clear();
             clickAndType(topAs<EKycStepOne>()->phoneField()->input(),
                          QStringLiteral("0911111111"));
             click(topAs<EKycStepOne>()->submitButton());
             ASSERT_TRUE(waitFor([&] { return dialog("alert_dialog_lead_02") != nullptr; }));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module.reset();
        NavigatorHelper::resetForTests();
        ToastHelper::resetForTests();
        bridge.clearCalls();
        start(platform::OperatingSystem::ios);
        // An ASSERT inside the lambda returns only from the lambda. This wrapper stops the case
        // when one failed.
        ASSERT_NO_FATAL_FAILURE(c.pressBackThenCover());
        ASSERT_EQ(bridge.callsOn(QStringLiteral("close")).size(), 1u);
        // Counts and history are taken after the popup is up, so only the answer's own effects are
        // measured.
        const int dismissedBefore = bridge.dismissCount();
        const QStringList history = NavigatorHelper::routingHistory();
        ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"),
                                      platform::HostAnswer::success(QStringLiteral("true"))));
        QApplication::processEvents();
        EXPECT_EQ(bridge.dismissCount() - dismissedBefore, 1);
        EXPECT_EQ(topName(), QStringLiteral("/"));
        // The answer adds exactly the waiting screen to whatever history the case had built.
        EXPECT_EQ(NavigatorHelper::routingHistory(), history + QStringList{"/"});
        // The waiting screen lies over the popup, which stays beneath it, covered as beneath
        // any page; a toast still closes on its timer.
        EXPECT_EQ(topmost(), top());
        clock.advance(3s);
        QApplication::processEvents();
        EXPECT_TRUE(openToastTexts().isEmpty());
        // In the alert case the dialog still exists, only hidden beneath the waiting screen; in
        // the toast case there is none.
        QWidget* alert = dialog(QStringLiteral("alert_dialog_lead_02"));
        EXPECT_EQ(alert != nullptr, c.alert);
        if (alert) {
            EXPECT_FALSE(alert->isVisible());
        }
        EXPECT_EQ(topName(), QStringLiteral("/"));
    }
}

TEST_F(FlowTest, AHostThatDeletesTheViewOrTheModuleAsItDismissesThemIsLeftAlone) {
    struct Case {
        const char* name;
        platform::OperatingSystem os;
        OnDismiss host;
    };
    // Every pair of platform and host behaviour on dismissal.
    const std::vector<Case> cases = {
        {"android, the host keeps the view", platform::OperatingSystem::android,
         OnDismiss::keepsTheView},
        {"android, the host deletes the view", platform::OperatingSystem::android,
         OnDismiss::deletesTheView},
        {"android, the host deletes the module", platform::OperatingSystem::android,
         OnDismiss::deletesTheModule},
        {"ios, the host keeps the view", platform::OperatingSystem::ios, OnDismiss::keepsTheView},
        {"ios, the host deletes the view", platform::OperatingSystem::ios,
         OnDismiss::deletesTheView},
        {"ios, the host deletes the module", platform::OperatingSystem::ios,
         OnDismiss::deletesTheModule},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        module.reset();
        NavigatorHelper::resetForTests();
        bridge.clearCalls();
        start(c.os);
        // The waiting screen comes after the dismissal, over a screen that still stands only.
        ASSERT_NO_FATAL_FAILURE(closeWhileTheHost(c.host, c.os,
                                                  top()->findChild<QPushButton*>("ekyc_step_back"),
                                                  QStringLiteral("/step_one")));
        // Only a host that keeps the view lets the waiting screen be pushed; otherwise the history
        // stays at step one.
        if (c.host == OnDismiss::keepsTheView) {
            EXPECT_EQ(topName(), QStringLiteral("/"));
            EXPECT_EQ(NavigatorHelper::routingHistory(), (QStringList{"/step_one", "/"}));
        } else {
            EXPECT_EQ(NavigatorHelper::routingHistory(), QStringList{"/step_one"});
        }
    }
}

// A host may end the view, or the whole module, inside any call the module makes to it: inside
// the event that the registration's answer or a password's answer sends, the host deletes one or
// the other, and nothing of what went is touched afterwards (the sanitizers would say so) nor
// pushed; a model that stands has ended its request.
TEST_F(FlowTest, AHostThatEndsTheViewOrTheModuleInsideAnAnswersEventIsLeftAlone) {
    enum class Answer { registration, firstPassword, finalPassword };
    struct Case {
        const char* event;
        Answer answer;
        bool deletesTheModule;
    };
    // Each answer kind is tried with the host deleting the view, then the module.
    const Case cases[] = {
        {"REGISTER_eKYC_ACCOUNT_INPUT", Answer::registration, false},
        {"REGISTER_eKYC_ACCOUNT_INPUT", Answer::registration, true},
        {"REGISTER_eKYC_OTP", Answer::firstPassword, false},
        {"REGISTER_eKYC_OTP", Answer::firstPassword, true},
        {"REGISTER_eKYC_CONFIRM_OTP", Answer::finalPassword, false},
        {"REGISTER_eKYC_CONFIRM_OTP", Answer::finalPassword, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.event << ", the host deletes "
                                          << (c.deletesTheModule ? "the module" : "the view"));
        module.reset();
        NavigatorHelper::resetForTests();
        ToastHelper::resetForTests();
        bridge.clearCalls();
        start();
        // The password cases first register, to reach the password screen.
        if (c.answer != Answer::registration) {
            ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
        }
        // The final-password case reaches step two and opens the step-four password screen by
        // hand. It then forces one successful final confirmation.
        if (c.answer == Answer::finalPassword) {
            confirmOtp(kOtp);
            ASSERT_TRUE(waitForTop("/step_two"));
            NavigatorHelper::pushNamed(top(), QStringLiteral("/otp_step_four"));
            sandbox->setFault(kFinalConfirm,
                              SandboxFault::answer(200, finishAnswer("SUCCESS", "ok")).once());
        }
        // The history before the answer is the history expected after it: nothing may be pushed.
        const QStringList history = NavigatorHelper::routingHistory();
        // From here, the host deletes its target when it receives the event named for this case.
        hostEndsInsideCall(QString::fromLatin1(c.event), c.deletesTheModule);
        if (c.answer == Answer::registration) {
            clickAndType(topAs<EKycStepOne>()->phoneField()->input(), kPhone);
            clickAndType(topAs<EKycStepOne>()->idNumberField()->input(),
                         SandboxService::pidResumingAt(""));
            click(topAs<EKycStepOne>()->submitButton());
        } else {
            confirmOtp(kOtp);
        }
        // hostEnded turns true once the host has done its deletion.
        ASSERT_TRUE(waitFor([&] { return hostEnded; }));
        test_support::settle();
        // The call hook is cleared, so later cases and teardown meet a plain host.
        bridge.setOnCall({});
        // module is null exactly when the host deleted the module.
        EXPECT_EQ(module == nullptr, c.deletesTheModule);
        EXPECT_EQ(NavigatorHelper::routingHistory(), history);
        // A module that still stands must have ended the loading of both models.
        if (module) {
            EXPECT_FALSE(StateModels::of<EKycStepOneNotifier>().isLoading());
            EXPECT_FALSE(StateModels::of<EKycOTPNotifier>().isLoading());
        }
    }
}

TEST_F(FlowTest, BackOnAndroidDismissesAtOnceWithoutAsking) {
    start(platform::OperatingSystem::android);
    const int before = bridge.dismissCount();
    click(top()->findChild<QPushButton*>("ekyc_step_back"));
    // On Android no close call goes to the host; the module dismisses at once and shows the
    // waiting screen.
    EXPECT_TRUE(bridge.callsOn(QStringLiteral("close")).empty());
    EXPECT_EQ(bridge.dismissCount() - before, 1);
    EXPECT_EQ(topName(), QStringLiteral("/"));
}

TEST_F(FlowTest, PasswordEntryTakesAPastedCodeOfSixAtMost) {
    start(platform::OperatingSystem::android, QStringLiteral("/otp_step_one"));
    auto* otp = topAs<EKycOtp>();
    ASSERT_NE(otp, nullptr);
    // Opened without a registration answer: the message with an empty number.
    EXPECT_TRUE(otp->message()->text().contains(
        QStringLiteral("Mã OTP đã được gửi về số điện thoại  Vui lòng nhập để tiếp tục")));
    EXPECT_TRUE(otp->entry()->input()->hasFocus());
    // One input-method commit of seven digits stands for a paste, which the keyboard filter does
    // not see.
    QInputMethodEvent paste;
    paste.setCommitString(QStringLiteral("1234567"));
    QApplication::sendEvent(otp->entry()->input(), &paste);
    QApplication::processEvents();
    // The code is cut to six digits: 1234567 keeps 123456, and each box shows one of them.
    EXPECT_EQ(StateModels::of<EKycOTPNotifier>().otp(), QStringLiteral("123456"));
    std::vector<QString> shown;
    for (auto* box : otp->entry()->boxes()) {
        shown.push_back(box->shownCharacter());
    }
    EXPECT_EQ(shown, (std::vector<QString>{"1", "2", "3", "4", "5", "6"}));
    // Six digits enable the confirm button.
    EXPECT_TRUE(topAs<EKycOtp>()->confirmButton()->isActionEnabled());
}

TEST_F(FlowTest, FinalPasswordScreenAfterAHeldPhoneNumber) {
    start();
    // The service holds another number for this card: the password confirms it.
    ASSERT_TRUE(registerWith(kPhone, QStringLiteral("990000000009")));
    confirmOtp(kOtp);
    ASSERT_TRUE(waitForTop("/step_two"));
    // The model's phone is now the one the service holds, not the one typed.
    EXPECT_EQ(StateModels::of<EKycStepOneNotifier>().phoneNumber(), QStringLiteral("0912345678"));

    NavigatorHelper::pushNamed(top(), QStringLiteral("/otp_step_four"));
    auto* otp = topAs<EKycOtp>();
    ASSERT_NE(otp, nullptr);
    // The held number appears twice, in bold, in the step-four message.
    EXPECT_EQ(otp->message()->text().count(QStringLiteral("<b>0912345678</b>")), 2);
    // A successful first confirmation leaves the button enabled with an empty entry.
    EXPECT_TRUE(otp->confirmButton()->isActionEnabled());
    click(otp->confirmButton());
    // The empty entry brings the length toast.
    EXPECT_EQ(toastText(), EKycOTPNotifier::kLengthError);
    saveScreenshot("otp_step_four");

    // After 31 s the resend is open.
    clock.advance(31s);
    click(otp->resendButton());
    // The final password is asked for again (the service's own part of that exchange is
    // checked where its client is).
    EXPECT_TRUE(log.lines().filter(QStringLiteral("API_REQUEST: ")).filter(kFinalRequest).size() ==
                1);
    // Five seconds move past any toast before the next confirmation.
    clock.advance(5s);

    // A refused final password is kept as the result all the same, and counted.
    sandbox->setFault(kFinalConfirm,
                      SandboxFault::answer(200, finishAnswer("FAIL", "Sai mã OTP")).once());
    confirmOtp(QStringLiteral("000000"));
    ASSERT_TRUE(
        waitFor([&] { return StateModels::of<EKycOTPNotifier>().wrongOtpCountStepFour() == 1; }));
    EXPECT_EQ(StateModels::of<EKycOTPNotifier>().finishResponseModel()->status,
              QStringLiteral("FAIL"));
    clock.advance(5s);

    sandbox->setFault(kFinalConfirm,
                      SandboxFault::answer(200, finishAnswer("SUCCESS", "ok")).once());
    // The entry is focused and all selected, so the next code replaces the refused one.
    click(topAs<EKycOtp>()->entry()->input());
    topAs<EKycOtp>()->entry()->input()->selectAll();
    confirmOtp(kOtp);
    // The successful final confirmation opens the success page and sends its event once.
    ASSERT_TRUE(waitForTop("/success_page"));
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_CONFIRM_OTP"), 1);
    ASSERT_TRUE(StateModels::of<EKycOTPNotifier>().finishResponseModel().has_value());
    EXPECT_EQ(StateModels::of<EKycOTPNotifier>().finishResponseModel()->status,
              QStringLiteral("SUCCESS"));
}

// A logo that cannot be had leaves an empty banner of its height and the screen in use; a file
// that declares a huge picture is refused before its pixels are decoded.
TEST_F(FlowTest, BannerStaysAnEmptyBoxWhenTheLogoFails) {
    const QString logoPath = QStringLiteral("user-api/static/partner-logo.png");
    // Each case pairs a logo failure with the log line it must produce. For a dropped connection
    // only the prefix is fixed, because the text after the colon varies.
    const std::pair<SandboxFault, QString> cases[] = {
        {SandboxFault::answer(500, "down", "text/plain"), "Logo not loaded: HTTP 500"},
        {SandboxFault::answer(200, "not a picture", "image/png"), "Logo not loaded: not a picture"},
        {SandboxFault::drop(), "Logo not loaded: "},
        // 6000 x 5000 pixels in about a hundred kilobytes.
        {SandboxFault::answer(200, test_support::solidPng(6000, 5000), "image/png"),
         "Logo not loaded: too large"},
    };
    int round = 0;
    for (const auto& [fault, expectedLine] : cases) {
        const QString line = expectedLine;
        SCOPED_TRACE(line.toStdString());
        module.reset();
        NavigatorHelper::resetForTests();
        log.clear();
        sandbox->clearRequests();
        sandbox->setFault(logoPath, fault);
        // The round number makes each round's logo address different from the rounds before.
        start(platform::OperatingSystem::android, QStringLiteral("/step_one"),
              QStringLiteral(R"(,"logo":"%1?n=%2","logo_ratio":3.75)")
                  .arg(sandbox->baseUrl() + logoPath)
                  .arg(++round));
        auto* banner = top()->findChild<EKycBanner*>();
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(waitFor([&] { return !log.lines().filter(line).isEmpty(); }));
        EXPECT_FALSE(banner->hasLogo());
        // The banner keeps its height without a logo: 375 / 3.75 + 8 = 108.
        EXPECT_EQ(banner->height(), 108);
        // The screen still takes input after the logo failed.
        clickAndType(topAs<EKycStepOne>()->phoneField()->input(), kPhone);
        EXPECT_EQ(StateModels::of<EKycStepOneNotifier>().phoneNumber(), kPhone);
    }
}

// A model asked twice while its request is out sends one request.
TEST_F(FlowTest, ConfirmingTwiceWhileTheAnswerIsOutSendsOnce) {
    start();
    ASSERT_TRUE(registerWith(kPhone, SandboxService::pidResumingAt("")));
    sandbox->setFault(kConfirm,
                      SandboxFault::answer(200, R"({"status":"FAIL","message":"x"})").once());
    EKycOTPNotifier& otp = StateModels::of<EKycOTPNotifier>();
    // The model is driven directly, without the screen, and is asked twice before any answer can
    // arrive.
    otp.setOtp(kOtp);
    otp.stepOneConfirmOTP(top());
    otp.stepOneConfirmOTP(top());
    ASSERT_TRUE(waitFor([&] { return !otp.isLoading(); }));
    // One request only, though the model was asked twice.
    EXPECT_EQ(sandbox->requests(kConfirm).size(), 1);
}

TEST_F(FlowTest, StepOneScreenshotWithThePartnerLogo) {
    // A solid 300×80 picture is encoded to PNG in memory and served as the partner logo.
    QImage logo(300, 80, QImage::Format_ARGB32);
    logo.fill(QColor(0x0B, 0x5E, 0x3B));
    QByteArray png;
    QBuffer buffer(&png);
    logo.save(&buffer, "PNG");
    const QString logoPath = QStringLiteral("user-api/static/partner-logo.png");
    sandbox->setFault(logoPath, SandboxFault::answer(200, png, "image/png"));
    start(platform::OperatingSystem::android, QStringLiteral("/step_one"),
          QStringLiteral(R"(,"logo":"%1","logo_ratio":3.75)").arg(sandbox->baseUrl() + logoPath));
    auto* banner = top()->findChild<EKycBanner*>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->height(), 108);  // 375 / 3.75 + 8
    ASSERT_TRUE(waitFor([&] { return banner->hasLogo(); }));
    // A partial number, so the screenshot shows the field being filled.
    clickAndType(topAs<EKycStepOne>()->phoneField()->input(), QStringLiteral("0912"));
    EXPECT_EQ(topAs<EKycStepOne>()->findChild<QLabel*>("ekyc_step_title")->text(),
              QStringLiteral("Bước 1: Thông tin cơ bản"));
    saveScreenshot("step_one");
}
