#include "test_support/road/road_fixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTest>
#include <iostream>

#include "apis/step_one_api.h"
#include "app/navigator.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_edit_text_phone_number.h"
#include "ekyc_otp/ekyc_otp.h"
#include "ekyc_otp/ekyc_otp_edit_texts2.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "helpers/toast_sheet.h"
#include "platform/camera/face_scenes.h"
#include "step_one/ekyc_step_one.h"
#include "test_support/road/fresh_start.h"
#include "test_support/road/module_queries.h"
#include "test_support/road/sign_in.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {

test_support::SandboxService* RoadTest::sandbox = nullptr;

void RoadTest::SetUpTestSuite() {
    sandbox = new test_support::SandboxService;
}

void RoadTest::TearDownTestSuite() {
    delete sandbox;
    sandbox = nullptr;
}

void RoadTest::SetUp() {
    ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox));
}

void RoadTest::TearDown() {
    if (HasFailure()) {
        printLogTail(log.lines(), 30);
        std::cerr << "  routes: " << routeNames().join(QStringLiteral(" > ")).toStdString()
                  << "\n  toasts: " << _toasts.join(QStringLiteral(" | ")).toStdString() << '\n';
    }
    module.reset();
    test_support::settle();
    cameraService.reset();
    AppData::instance().clear();
}

QString RoadTest::portrait() {
    return qEnvironmentVariable("ONBOARDING_SHARED_DIR") + QStringLiteral("/fixtures/face.png");
}

platform::SimulatedScene RoadTest::cardScene(const QString& demoFile) {
    return platform::SimulatedScene::ofPictureFile(
        QStringLiteral(ONBOARDING_SOURCE_DIR "/demo/scenes/") + demoFile);
}

std::vector<platform::SimulatedCamera> RoadTest::defaultCameras() {
    std::vector<platform::SimulatedCamera> cameras =
        platform::SimulatedCameraOptions::defaultCameras();
    for (platform::SimulatedCamera& camera : cameras) {
        camera.scene = camera.description.lensDirection == platform::CameraLensDirection::back
                           ? cardScene(QStringLiteral("card-front.png"))
                           : platform::straightFaceScene(portrait());
    }
    return cameras;
}

void RoadTest::start(platform::OperatingSystem os, const QString& screen,
                     const QString& extraSettings, std::vector<platform::SimulatedCamera> cameras) {
    platform.setOperatingSystem(os);
    platform::SimulatedCameraOptions options;
    options.operatingSystem = os;
    options.cameras = std::move(cameras);
    cameraService = std::make_unique<platform::SimulatedCameraService>(options);
    DeploymentSettings settings;
    settings.testBaseUrl = sandbox->baseUrl();
    settings.useSystemCaCertificates = false;
    settings.extraCaCertificates = sandbox->caCertificates();
    settings.supportHotline = QStringLiteral("1900 1234");
    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platform, cameraService.get(), &urlOpener}, settings);
    test_support::showOffscreen(module->view(), test_support::kPhoneSize);
    Navigator* navigator = Navigator::primary();
    // Every toast once, when it comes up (the same text twice in a row counts twice).
    QObject::connect(navigator, &Navigator::topRouteChanged, navigator, [this](Route* route) {
        auto* sheet = route ? qobject_cast<ToastSheet*>(route->widget()) : nullptr;
        if (sheet && sheet != _lastToast) {
            _lastToast = sheet;
            _toasts << sheet->message();
        }
    });
    bridge.setAutoAnswer(QStringLiteral("event"), platform::HostAnswer::success({}));
    const QString message =
        QStringLiteral(
            R"({"screen_id":"%1","env":"dev","partner_code":"PN01","campaign_id":"CMP1"%2})")
            .arg(screen, extraSettings);
    bridge.callModule(QStringLiteral("config"), QStringLiteral("set_config"), message);
    test_support::settle();
}

QWidget* RoadTest::top() const {
    return topPage();
}

QString RoadTest::topName() const {
    return topPageName();
}

QStringList RoadTest::routeNames() const {
    return pageRouteNames();
}

QWidget* RoadTest::dialog(const QString& key) const {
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

QWidget* RoadTest::topmost() const {
    Navigator* navigator = Navigator::primary();
    return navigator && navigator->topRoute() ? navigator->topRoute()->widget() : nullptr;
}

bool RoadTest::waitFor(const std::function<bool()>& done, int milliseconds) {
    return QTest::qWaitFor(done, milliseconds);
}

void RoadTest::advance(int milliseconds, int step) {
    advanceClock(clock, milliseconds, step);
    test_support::settle();
}

bool RoadTest::filmUntil(const std::function<bool()>& done, int milliseconds) {
    return filmClockUntil(clock, done, milliseconds);
}

void RoadTest::click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(widget->isVisible()) << widget->metaObject()->className();
    test_support::click(widget);
    test_support::settle();
}

void RoadTest::type(const QString& text) {
    for (const char32_t codePoint : text.toUcs4()) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "nothing has the focus";
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUcs4(&codePoint, 1));
        QApplication::sendEvent(target, &commit);
        QApplication::processEvents();
    }
}

void RoadTest::clickAndType(QWidget* field, const QString& text) {
    click(field);
    type(text);
}

void RoadTest::leaveField() {
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    test_support::settle();
}

bool RoadTest::clickLink(QLabel* label, const QString& link) {
    if (!label || !label->isVisible()) {
        return false;
    }
    QString hovered;
    const QMetaObject::Connection watch = QObject::connect(
        label, &QLabel::linkHovered, label, [&hovered](const QString& under) { hovered = under; });
    std::optional<QPoint> spot;
    for (int y = 2; y < label->height() && !spot; y += 4) {
        for (int x = 2; x < label->width() && !spot; x += 6) {
            const QPoint at(x, y);
            QMouseEvent move(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(label, &move);
            if (hovered == link) {
                spot = QPoint(x, y);
            }
        }
    }
    QObject::disconnect(watch);
    if (!spot) {
        return false;
    }
    QTest::mouseClick(label, Qt::LeftButton, {}, *spot);
    test_support::settle();
    return true;
}

bool RoadTest::registerWith(const QString& phone, const QString& pid) {
    auto* screen = topAs<EKycStepOne>();
    if (!screen) {
        return false;
    }
    clickAndType(screen->phoneField()->input(), phone);
    clickAndType(topAs<EKycStepOne>()->idNumberField()->input(), pid);
    click(topAs<EKycStepOne>()->submitButton());
    return waitForTop(QStringLiteral("/otp_step_one"));
}

void RoadTest::confirmOtp(const QString& code) {
    auto* otp = topAs<EKycOtp>();
    ASSERT_NE(otp, nullptr) << topName().toStdString();
    click(otp->entry()->input());
    type(code);
    click(topAs<EKycOtp>()->confirmButton());
}

void RoadTest::signIn(const QString& phone, const QString& pid) {
    ASSERT_NO_FATAL_FAILURE(signInThroughTheService(module->view(), phone, pid));
    ToastHelper::resetForTests();
}

QString RoadTest::toastText() const {
    return topToastText();
}

QStringList RoadTest::eventNames() const {
    QStringList names;
    for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
        names << call.method;
    }
    return names;
}

int RoadTest::eventsNamed(const QString& name) const {
    return static_cast<int>(eventNames().count(name));
}

QString RoadTest::lastEventPayload(const QString& name) const {
    QString payload;
    for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
        if (call.method == name) {
            payload = call.argument.isText() ? call.argument.toText() : QString();
        }
    }
    return payload;
}

void RoadTest::screenshots(const QString& name) {
    for (const int width : {390, 320}) {
        module->view()->resize(width, test_support::kPhoneSize.height());
        test_support::settle();
        EXPECT_FALSE(test_support::saveScreenshot(module->view(),
                                                  QStringLiteral("%1_%2").arg(name).arg(width))
                         .isEmpty());
        QWidget* page = top();
        if (auto* scroll = page ? page->findChild<QScrollArea*>() : nullptr) {
            if (scroll->widget() && scroll->widget()->height() > scroll->viewport()->height()) {
                test_support::saveScreenshot(scroll->widget(),
                                             QStringLiteral("%1_%2_page").arg(name).arg(width));
            }
        }
    }
    module->view()->resize(test_support::kPhoneSize);
    test_support::settle();
}

}  // namespace onboarding::testing
