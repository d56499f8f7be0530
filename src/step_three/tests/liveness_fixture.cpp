#include "step_three/tests/liveness_fixture.h"

#include <QApplication>
#include <QTest>

#include "apis/step_one_api.h"
#include "app/navigator.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "helpers/toast_sheet.h"
#include "test_support/road/fresh_start.h"
#include "test_support/road/module_queries.h"
#include "test_support/road/sign_in.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {

test_support::SandboxService* LivenessTest::sandbox = nullptr;

void LivenessTest::SetUpTestSuite() {
    sandbox = new test_support::SandboxService;
}

void LivenessTest::TearDownTestSuite() {
    delete sandbox;
    sandbox = nullptr;
}

void LivenessTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox));
}

void LivenessTest::TearDown() {
    if (HasFailure()) {
        printLogTail(log.lines(), 30);
    }
    module.reset();
    test_support::settle();
    cameras.reset();
    AppData::instance().clear();
}

void LivenessTest::start(platform::OperatingSystem os, const QString& screen) {
    platform.setOperatingSystem(os);
    if (!cameras) {
        platform::SimulatedCameraOptions options;
        options.operatingSystem = os;
        cameras = std::make_unique<platform::SimulatedCameraService>(options);
    }
    DeploymentSettings settings;
    settings.testBaseUrl = sandbox->baseUrl();
    settings.useSystemCaCertificates = false;
    settings.extraCaCertificates = sandbox->caCertificates();
    settings.supportHotline = QStringLiteral("1900 1234");
    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platform, cameras.get()}, settings);
    test_support::showOffscreen(module->view(), {390, 844});
    bridge.setAutoAnswer(QStringLiteral("event"), platform::HostAnswer::success({}));
    bridge.callModule(
        QStringLiteral("config"), QStringLiteral("set_config"),
        QStringLiteral(R"({"screen_id":"/step_one","env":"dev","partner_code":"PN01"})"));
    test_support::settle();
    confirmSession();
    if (screen != QStringLiteral("/step_one")) {
        NavigatorHelper::pushNamed(top(), screen);
        test_support::settle();
    }
}

void LivenessTest::confirmSession() {
    ASSERT_NO_FATAL_FAILURE(signInThroughTheService(
        top(), QStringLiteral("0912345678"),
        test_support::SandboxService::pidResumingAt(QStringLiteral("3-2"))));
}

QWidget* LivenessTest::top() const {
    return topPage();
}

QString LivenessTest::topName() const {
    return topPageName();
}

QWidget* LivenessTest::dialog(const QString& key) const {
    Navigator* navigator = Navigator::primary();
    if (!navigator) {
        return nullptr;
    }
    for (Route* route : navigator->routes()) {
        if (route->widget() && route->widget()->objectName() == key) {
            return route->widget();
        }
    }
    return nullptr;
}

QString LivenessTest::toastText() const {
    return topToastText();
}

QStringList LivenessTest::eventNames() const {
    QStringList names;
    for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
        names << call.method;
    }
    return names;
}

QString LivenessTest::eventPayload(int index) const {
    const auto calls = bridge.callsOn(QStringLiteral("event"));
    if (index < 0 || index >= static_cast<int>(calls.size())) {
        return {};
    }
    const platform::HostValue& argument = calls[static_cast<std::size_t>(index)].argument;
    return argument.isText() ? argument.toText() : QString();
}

bool LivenessTest::waitFor(const std::function<bool()>& done, int milliseconds) {
    return QTest::qWaitFor(done, milliseconds);
}

void LivenessTest::advance(int milliseconds, int step) {
    advanceClock(clock, milliseconds, step);
    test_support::settle();
}

void LivenessTest::click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
    test_support::click(widget);
    test_support::settle();
}

void LivenessTest::screenshots(const QString& name) {
    for (const int width : {390, 320}) {
        module->view()->resize(width, 844);
        test_support::settle();
        EXPECT_FALSE(test_support::saveScreenshot(
                         module->view(), QStringLiteral("liveness_%1_%2").arg(name).arg(width))
                         .isEmpty());
    }
    module->view()->resize(390, 844);
    test_support::settle();
}

}  // namespace onboarding::testing
