#include "step_three/tests/card_flow_fixture.h"

#include <QApplication>
#include <QTest>
#include <iostream>

#include "apis/step_one_api.h"
#include "app/navigator.h"
#include "app/state_models.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console_log.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "helpers/toast_sheet.h"
#include "test_support/road/fresh_start.h"
#include "test_support/road/module_queries.h"
#include "test_support/road/sign_in.h"
#include "test_support/screenshot.h"

namespace onboarding::testing {

test_support::SandboxService* CardFlowTest::sandbox = nullptr;

void CardFlowTest::SetUpTestSuite() {
    sandbox = new test_support::SandboxService;
}

void CardFlowTest::TearDownTestSuite() {
    delete sandbox;
    sandbox = nullptr;
}

void CardFlowTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox));
    ConsoleLog::setSink([this](const QString& line) { log << line; });
}

void CardFlowTest::TearDown() {
    if (HasFailure()) {
        printLogTail(log, 30);
    }
    module.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    cameraService.reset();
    ConsoleLog::setSink(nullptr);
}

std::vector<platform::SimulatedCamera> CardFlowTest::defaultCameras() {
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

void CardFlowTest::start(const QString& screen, platform::OperatingSystem os,
                         std::vector<platform::SimulatedCamera> cameras) {
    platform.setOperatingSystem(os);
    platform::SimulatedCameraOptions options;
    options.operatingSystem = os;
    options.cameras = std::move(cameras);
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
    const QString message =
        QStringLiteral(R"({"screen_id":"%1","env":"dev","partner_code":"PN01","campaign_id":"C1"})")
            .arg(screen);
    bridge.callModule(QStringLiteral("config"), QStringLiteral("set_config"), message);
    QApplication::processEvents();
}

void CardFlowTest::signIn() {
    ASSERT_NO_FATAL_FAILURE(signInThroughTheService(module->view(), QStringLiteral("0909111222"),
                                                    QStringLiteral("079123456789")));
    ToastHelper::resetForTests();
}

EKycStepThreeNotifier& CardFlowTest::model() const {
    return StateModels::of<EKycStepThreeNotifier>();
}

QWidget* CardFlowTest::top() const {
    return topPage();
}

QString CardFlowTest::topName() const {
    return topPageName();
}

QStringList CardFlowTest::routeNames() const {
    return pageRouteNames();
}

bool CardFlowTest::waitFor(const std::function<bool()>& done, int milliseconds) {
    return QTest::qWaitFor(done, milliseconds);
}

void CardFlowTest::advance(int milliseconds, int step) {
    advanceClock(clock, milliseconds, step);
}

void CardFlowTest::click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QApplication::processEvents();
}

bool CardFlowTest::filmUntil(const std::function<bool()>& done, int milliseconds) {
    return filmClockUntil(clock, done, milliseconds);
}

QString CardFlowTest::toastText() const {
    return topToastText();
}

int CardFlowTest::eventsNamed(const QString& name) const {
    int count = 0;
    for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
        count += call.method == name;
    }
    return count;
}

QString CardFlowTest::lastEventPayload(const QString& name) const {
    QString payload;
    for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
        if (call.method == name) {
            payload = call.argument.isText() ? call.argument.toText() : QString();
        }
    }
    return payload;
}

void CardFlowTest::screenshots(const QString& name) {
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

QImage CardFlowTest::picture(const QString& demoScene) {
    const QImage scene(QStringLiteral(ONBOARDING_SOURCE_DIR "/demo/scenes/") + demoScene);
    // The part a card window sees, at the size the engine hands over.
    return scene.copy(89, 318, 543, 346).scaled(640, 480, Qt::KeepAspectRatioByExpanding);
}

QImage CardFlowTest::plainPicture(const QColor& colour) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace onboarding::testing
