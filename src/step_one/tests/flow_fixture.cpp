#include "step_one/tests/flow_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <iostream>

#include "app/navigator.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_edit_text_phone_number.h"
#include "ekyc_otp/ekyc_otp.h"
#include "ekyc_otp/ekyc_otp_edit_texts2.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console_log.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "helpers/toast_sheet.h"
#include "step_one/ekyc_step_one.h"
#include "test_support/road/fresh_start.h"
#include "test_support/road/module_queries.h"

namespace onboarding::testing {

test_support::SandboxService* FlowTest::sandbox = nullptr;

void FlowTest::SetUpTestSuite() {
    sandbox = new test_support::SandboxService;
}

void FlowTest::TearDownTestSuite() {
    delete sandbox;
    sandbox = nullptr;
}

void FlowTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox));
    ConsoleLog::setSink([this](const QString& line) { log << line; });
}

void FlowTest::TearDown() {
    if (HasFailure()) {
        printLogTail(log, 25);
    }
    module.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ConsoleLog::setSink(nullptr);
}

void FlowTest::start(platform::OperatingSystem os, const QString& screen,
                     const QString& extraSettings) {
    platform.setOperatingSystem(os);
    DeploymentSettings settings;
    settings.testBaseUrl = sandbox->baseUrl();
    settings.useSystemCaCertificates = false;
    settings.extraCaCertificates = sandbox->caCertificates();
    settings.supportHotline = QStringLiteral("1900 1234");
    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platform, nullptr, &urlOpener}, settings);
    module->view()->resize(375, 812);
    module->view()->show();
    QApplication::processEvents();
    const QString message =
        QStringLiteral(
            R"({"screen_id":"%1","env":"dev","partner_code":"PN01","campaign_id":"CMP1"%2})")
            .arg(screen, extraSettings);
    bridge.callModule(QStringLiteral("config"), QStringLiteral("set_config"), message);
    QApplication::processEvents();
}

QWidget* FlowTest::top() const {
    return topPage();
}

QString FlowTest::topName() const {
    return topPageName();
}

bool FlowTest::waitFor(const std::function<bool()>& done, int milliseconds) {
    return QTest::qWaitFor(done, milliseconds);
}

void FlowTest::click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
}

void FlowTest::type(const QString& text) {
    for (const char32_t codePoint : text.toUcs4()) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUcs4(&codePoint, 1));
        QApplication::sendEvent(target, &commit);
        QApplication::processEvents();
    }
}

void FlowTest::clickAndType(QWidget* field, const QString& text) {
    click(field);
    type(text);
}

bool FlowTest::registerWith(const QString& phone, const QString& pid) {
    auto* screen = topAs<EKycStepOne>();
    if (!screen) {
        return false;
    }
    clickAndType(screen->phoneField()->input(), phone);
    clickAndType(topAs<EKycStepOne>()->idNumberField()->input(), pid);
    click(topAs<EKycStepOne>()->submitButton());
    return waitForTop(QStringLiteral("/otp_step_one"));
}

void FlowTest::confirmOtp(const QString& code) {
    auto* otp = topAs<EKycOtp>();
    ASSERT_NE(otp, nullptr);
    click(otp->entry()->input());
    type(code);
    click(topAs<EKycOtp>()->confirmButton());
}

QString FlowTest::toastText() const {
    return topToastText();
}

int FlowTest::eventsNamed(const QString& name) const {
    int count = 0;
    for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
        count += call.method == name;
    }
    return count;
}

void FlowTest::saveScreenshot(const QString& name) const {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    module->view()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace onboarding::testing
