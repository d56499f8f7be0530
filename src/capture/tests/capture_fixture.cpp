#include "capture/tests/capture_fixture.h"

#include <QApplication>
#include <QTest>
#include <iostream>

#include "app/navigator.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console_log.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "helpers/toast_sheet.h"
#include "test_support/road/fresh_start.h"
#include "test_support/road/module_queries.h"
#include "test_support/screenshot.h"

namespace onboarding::testing {

test_support::SandboxService* CaptureTest::sandbox = nullptr;

void CaptureTest::SetUpTestSuite() {
    sandbox = new test_support::SandboxService;
}

void CaptureTest::TearDownTestSuite() {
    delete sandbox;
    sandbox = nullptr;
}

void CaptureTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox));
    ConsoleLog::setSink([this](const QString& line) { log << line; });
}

void CaptureTest::TearDown() {
    if (HasFailure()) {
        printLogTail(log, 30);
    }
    module.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cameraService.reset();
    ConsoleLog::setSink(nullptr);
}

std::vector<platform::SimulatedCamera> CaptureTest::defaultCameras() {
    std::vector<platform::SimulatedCamera> cameras =
        platform::SimulatedCameraOptions::defaultCameras();
    for (platform::SimulatedCamera& camera : cameras) {
        if (camera.description.lensDirection == platform::CameraLensDirection::back) {
            camera.scene = platform::SimulatedScene::ofPictureFile(
                QStringLiteral(ONBOARDING_SOURCE_DIR "/demo/scenes/card-front.png"));
        }
    }
    return cameras;
}

void CaptureTest::start(const QString& screen, platform::OperatingSystem os, const QString& extra) {
    // One module at a time: a test that starts again ends the previous run first.
    module.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cameraService.reset();
    NavigatorHelper::resetForTests();
    ToastHelper::resetForTests();
    platform.setOperatingSystem(os);
    platform::SimulatedCameraOptions options;
    options.operatingSystem = os;
    options.cameras = defaultCameras();
    cameraService = std::make_unique<platform::SimulatedCameraService>(options);
    DeploymentSettings settings;
    settings.testBaseUrl = sandbox->baseUrl();
    settings.useSystemCaCertificates = false;
    settings.extraCaCertificates = sandbox->caCertificates();
    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platform, cameraService.get(), &urlOpener}, settings);
    module->view()->resize(390, 844);
    module->view()->show();
    QApplication::processEvents();
    Navigator* navigator = Navigator::primary();
    QObject::connect(navigator, &Navigator::topRouteChanged, navigator, [this] {
        const QString text = toastText();
        if (!text.isEmpty() && (toasts.isEmpty() || toasts.back() != text)) {
            toasts << text;
        }
    });
    QString message = QStringLiteral(R"({"screen_id":"%1","env":"dev")").arg(screen);
    if (!extra.isEmpty()) {
        message += QLatin1Char(',') + extra;
    }
    message += QLatin1Char('}');
    bridge.callModule(QStringLiteral("config"), QStringLiteral("set_config"), message);
    QApplication::processEvents();
}

QString CaptureTest::sandboxSettings() const {
    return QStringLiteral(R"({"tarsk_url":"%1","tarsk_token_key":"%2","tarsk_xcsrf_token":"%3"})")
        .arg(sandbox->tarskBaseUrl(), sandbox->tarskTokenKey(), sandbox->tarskCsrfToken());
}

bool CaptureTest::answerInitChannel(const platform::HostAnswer& answer) {
    const bool answered = bridge.answerNext(QStringLiteral("init_channel"), answer);
    QApplication::processEvents();
    return answered;
}

QWidget* CaptureTest::top() const {
    return topPage();
}

QString CaptureTest::topName() const {
    return topPageName();
}

QStringList CaptureTest::routeNames() const {
    return pageRouteNames();
}

bool CaptureTest::waitFor(const std::function<bool()>& done, int milliseconds) {
    return QTest::qWaitFor(done, milliseconds);
}

void CaptureTest::advance(int milliseconds, int step) {
    advanceClock(clock, milliseconds, step);
}

void CaptureTest::click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
}

bool CaptureTest::filmUntil(const std::function<bool()>& done, int milliseconds) {
    return filmClockUntil(clock, done, milliseconds);
}

QString CaptureTest::toastText() const {
    return topToastText();
}

std::vector<platform::FakeHostBridge::RecordedCall> CaptureTest::closeCaptureCalls() const {
    std::vector<platform::FakeHostBridge::RecordedCall> calls;
    for (const auto& call : bridge.callsOn(QStringLiteral("close"))) {
        if (call.method == QLatin1String("close_capture")) {
            calls.push_back(call);
        }
    }
    return calls;
}

void CaptureTest::screenshots(const QString& name) {
    for (const int width : {390, 320}) {
        module->view()->resize(width, 844);
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_FALSE(
            test_support::saveScreenshot(module->view(), name + QStringLiteral("_%1").arg(width))
                .isEmpty());
    }
    module->view()->resize(390, 844);
    QApplication::processEvents();
}

}  // namespace onboarding::testing
