// What every fixture that runs a whole module on the offscreen platform shares: one sandbox
// process for the test suite (its data and the module's singletons as at a first start before
// each test), the doubles the module is made with (the hand-driven clock, the host bridge, the
// phone platform, the address opener, the simulated cameras), the module's log captured, and
// what the tests ask of the navigator and of the host bridge.
//
// A click and a step of the clock run the event loop as the fixture chose: the screens' walks
// let every posted event and deferred deletion run out after each, the camera pages' fixtures
// only what is pending at once (their filming was tuned that way).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "app/navigator.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_edit_text_phone_number.h"
#include "ekyc_otp/ekyc_otp.h"
#include "ekyc_otp/ekyc_otp_edit_texts2.h"
#include "helpers/app_data.h"
#include "helpers/manual_clock.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "onboarding_module.h"
#include "platform/camera/simulated_camera.h"
#include "platform/host_bridge/fake_host_bridge.h"
#include "platform/platform_query.h"
#include "platform/url_opener/recording_url_opener.h"
#include "step_one/ekyc_step_one.h"
#include "test_support/log_capture.h"
#include "test_support/road/fresh_start.h"
#include "test_support/road/late_answers.h"
#include "test_support/road/module_queries.h"
#include "test_support/road/sign_in.h"
#include "test_support/sandbox_launcher.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {

class ModuleTest : public ::testing::Test {
protected:
    static inline const QString kBackCamera = QStringLiteral("simulated-back");
    static inline const QString kFrontCamera = QStringLiteral("simulated-front");

    // How much of the event loop runs after a click or a step of the clock.
    enum class AfterInput { pendingEvents, settled };
    // Whether a click asks first that the widget be visible.
    enum class Clicks { onVisibleOnly, onHiddenToo };

    explicit ModuleTest(AfterInput afterInput = AfterInput::pendingEvents,
                        Clicks clicks = Clicks::onVisibleOnly)
        : _afterInput(afterInput), _clicks(clicks) {}

    static void SetUpTestSuite() { sandbox = new test_support::SandboxService; }
    static void TearDownTestSuite() {
        delete sandbox;
        sandbox = nullptr;
    }
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox)); }
    void TearDown() override {
        if (HasFailure()) {
            printLogTail(log.lines(), 30);
            std::cerr << "  routes: " << routeNames().join(QStringLiteral(" > ")).toStdString()
                      << '\n';
        }
        module.reset();
        test_support::settle();
        cameraService.reset();
        AppData::instance().clear();
    }

    // Reaches the sandbox over HTTPS, trusting its own certificate authority only.
    static DeploymentSettings sandboxDeployment() {
        DeploymentSettings settings;
        settings.testBaseUrl = sandbox->baseUrl();
        settings.useSystemCaCertificates = false;
        settings.extraCaCertificates = sandbox->caCertificates();
        return settings;
    }
    // The module on that platform, made of the doubles below and of simulated cameras filming
    // `cameras`' scenes, with those settings; not shown yet.
    void makeModule(platform::OperatingSystem os, std::vector<platform::SimulatedCamera> cameras,
                    const DeploymentSettings& settings) {
        platform.setOperatingSystem(os);
        platform::SimulatedCameraOptions options;
        options.operatingSystem = os;
        options.cameras = std::move(cameras);
        cameraService = std::make_unique<platform::SimulatedCameraService>(options);
        module = std::make_unique<OnboardingModule>(
            OnboardingServices{&bridge, &platform, cameraService.get(), &urlOpener}, settings);
        if (_endingPageChange > 0) {
            QObject::connect(module.get(), &OnboardingModule::topRouteChanged, module.get(),
                             [this](const QString& name) { hearPageChange(name); });
        }
    }
    // The host's settings message for `screen` as a partner's campaign sends it
    // (`extraSettings`: more members, each starting with a comma).
    void sendCampaignSettings(const QString& screen, const QString& extraSettings) {
        const QString message =
            QStringLiteral(
                R"({"screen_id":"%1","env":"dev","partner_code":"PN01","campaign_id":"CMP1"%2})")
                .arg(screen, extraSettings);
        bridge.callModule(QStringLiteral("config"), QStringLiteral("set_config"), message);
    }
    // The face the front cameras film in the tests.
    static QString portrait() {
        return qEnvironmentVariable("ONBOARDING_SHARED_DIR") + QStringLiteral("/fixtures/face.png");
    }
    // One of the demo's drawn scenes (demo/scenes/), e.g. "card-back.png".
    static platform::SimulatedScene cardScene(const QString& demoFile) {
        return platform::SimulatedScene::ofPictureFile(
            QStringLiteral(ONBOARDING_SOURCE_DIR "/demo/scenes/") + demoFile);
    }
    // The platform's cameras with the drawn card's front before the back one.
    static std::vector<platform::SimulatedCamera> camerasFilmingTheCard() {
        std::vector<platform::SimulatedCamera> cameras =
            platform::SimulatedCameraOptions::defaultCameras();
        for (platform::SimulatedCamera& camera : cameras) {
            if (camera.description.lensDirection == platform::CameraLensDirection::back) {
                camera.scene = cardScene(QStringLiteral("card-front.png"));
            }
        }
        return cameras;
    }
    // Of the cameras filming the card, only the one looking the given way.
    static std::vector<platform::SimulatedCamera> onlyTheCamera(
        platform::CameraLensDirection lens) {
        std::vector<platform::SimulatedCamera> cameras = camerasFilmingTheCard();
        std::erase_if(cameras, [lens](const platform::SimulatedCamera& camera) {
            return camera.description.lensDirection != lens;
        });
        return cameras;
    }

    // What the host app does inside the module's request to dismiss its view, from now on; the
    // top page's name at that moment goes to `pageAtDismissal`.
    enum class OnDismiss { keepsTheView, deletesTheView, deletesTheModule };
    void hostOnDismiss(OnDismiss what) {
        bridge.setOnDismiss([this, what] {
            pageAtDismissal = topName();
            if (what == OnDismiss::deletesTheView) {
                delete module->view();
            } else if (what == OnDismiss::deletesTheModule) {
                module.reset();
            }
        });
    }

    // From now on the host ends the view, or the whole module (`what`), inside the first call
    // the module makes to it whose method is `method`; `hostEnded` says whether it has, and
    // `historyWhenHostEnded` holds the routing history at that moment. `bridge.setOnCall({})`
    // lets the host be again.
    void hostEndsInsideCall(const QString& method, OnDismiss what) {
        hostEnded = false;
        historyWhenHostEnded.clear();
        bridge.setOnCall([this, method, what](const platform::FakeHostBridge::RecordedCall& call) {
            if (hostEnded || call.method != method) {
                return;
            }
            hostEnded = true;
            historyWhenHostEnded = NavigatorHelper::routingHistory();
            if (what == OnDismiss::deletesTheView) {
                delete module->view();
            } else if (what == OnDismiss::deletesTheModule) {
                module.reset();
            }
        });
    }
    // Thrown by the fixture's waits and inputs once the host set up by `hostEndsAtPageChange` has
    // ended the view or the module: the walk stops where the customer could go no further.
    struct HostLeft {};
    // From the next module made on, the host ends the view, or the whole module (`what`), as it
    // hears of the module's page change number `change` (the first page is change 1);
    // `hostEnded` says whether it has, `pageWhenHostEnded` names the page it heard of.
    void hostEndsAtPageChange(int change, OnDismiss what) {
        hostEnded = false;
        pageWhenHostEnded.clear();
        _endingPageChange = change;
        _pageChanges = 0;
        _endingWith = what;
    }
    void stopIfTheHostLeft() const {
        if (_endingPageChange > 0 && hostEnded) {
            throw HostLeft{};
        }
    }

    void hostEndsInsideCall(const QString& method, bool theModule) {
        hostEndsInsideCall(method,
                           theModule ? OnDismiss::deletesTheModule : OnDismiss::deletesTheView);
    }
    // Runs `press` while the host ends the view or the module (`what`) inside the first call
    // named `method`; waits for that, lets whatever the press or its answer would do next have
    // its time, lets the host be, and answers the methods of the events sent from the press on.
    QStringList pressWhileTheHostEndsInside(const QString& method, OnDismiss what,
                                            const std::function<void()>& press) {
        const std::size_t before = bridge.callsOn(QStringLiteral("event")).size();
        hostEndsInsideCall(method, what);
        press();
        EXPECT_TRUE(waitFor([this] { return hostEnded; })) << method.toStdString();
        test_support::settle();
        bridge.setOnCall({});
        QStringList sent;
        const auto events = bridge.callsOn(QStringLiteral("event"));
        for (std::size_t i = before; i < events.size(); ++i) {
            sent << events[i].method;
        }
        return sent;
    }

    // Presses `control`, which asks the host to close the module (on iOS the host's "close" call
    // is answered "true"), while the host does `what` inside the dismissal; checks that one
    // dismissal came, made while `page` was on top, and that the module stands unless the host
    // ended it. The caller checks what the navigator holds afterwards.
    void closeWhileTheHost(OnDismiss what, platform::OperatingSystem os, QWidget* control,
                           const QString& page) {
        const int dismissed = bridge.dismissCount();
        hostOnDismiss(what);
        click(control);
        if (os == platform::OperatingSystem::ios) {
            ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"),
                                          platform::HostAnswer::success(QStringLiteral("true"))));
        }
        test_support::settle();
        hostOnDismiss(OnDismiss::keepsTheView);
        EXPECT_EQ(bridge.dismissCount() - dismissed, 1);
        EXPECT_EQ(pageAtDismissal, page);
        EXPECT_EQ(module != nullptr, what != OnDismiss::deletesTheModule);
    }

    // The topmost page (under any toast or dialog), its requested route name, and the names of
    // every page on the navigator, bottom first.
    QWidget* top() const { return topPage(); }
    QString topName() const { return topPageName(); }
    template <typename T>
    T* topAs() const {
        return qobject_cast<T*>(top());
    }
    QStringList routeNames() const { return pageRouteNames(); }
    // The dialog (or any route's widget) with that object name, or null.
    QWidget* dialog(const QString& key) const {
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
    // The topmost route's widget, dialogs included.
    QWidget* topmost() const {
        Navigator* navigator = Navigator::primary();
        return navigator && navigator->topRoute() ? navigator->topRoute()->widget() : nullptr;
    }
    // The newest toast's text, or empty.
    QString toastText() const { return topToastText(); }

    // The names of the events sent to the host, in order; how many had that name; the argument
    // text of the last one of that name.
    QStringList eventNames() const {
        QStringList names;
        for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
            names << call.method;
        }
        return names;
    }
    int eventsNamed(const QString& name) const {
        return static_cast<int>(eventNames().count(name));
    }
    QString lastEventPayload(const QString& name) const {
        QString payload;
        for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
            if (call.method == name) {
                payload = call.argument.isText() ? call.argument.toText() : QString();
            }
        }
        return payload;
    }

    // Runs the event loop until the condition holds or the real time is up (network answers
    // come in real time).
    bool waitFor(const std::function<bool()>& done, int milliseconds = 10000) {
        return QTest::qWaitFor(
            [&] {
                stopIfTheHostLeft();
                return done();
            },
            milliseconds);
    }
    // Until the sandbox has ended the answers to `count` requests on that path and the module
    // has taken them (see late_answers.h).
    bool waitForAnswers(const QString& path, int count = 1) {
        return waitUntilAnswersTaken(*sandbox, path, count);
    }
    bool waitForTop(const QString& name, int milliseconds = 10000) {
        return waitFor([&] { return topName() == name; }, milliseconds);
    }
    // Moves the clock on in steps, letting the event loop run between them.
    void advance(int milliseconds, int step = 50) {
        advanceClock(clock, milliseconds, step);
        if (_afterInput == AfterInput::settled) {
            test_support::settle();
        }
        stopIfTheHostLeft();
    }
    // Lets the cameras film (40 ms of clock a round) until the condition holds.
    bool filmUntil(const std::function<bool()>& done, int milliseconds = 10000) {
        return filmClockUntil(
            clock,
            [&] {
                stopIfTheHostLeft();
                return done();
            },
            milliseconds);
    }

    // A real press and release at the widget's centre (on a visible widget only, unless the
    // fixture chose otherwise).
    void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(_clicks == Clicks::onHiddenToo || widget->isVisible())
            << widget->metaObject()->className() << " " << widget->objectName().toStdString();
        test_support::click(widget);
        if (_afterInput == AfterInput::settled) {
            test_support::settle();
        } else {
            QApplication::processEvents();
        }
        stopIfTheHostLeft();
    }
    // Each character as the committed text of a phone keyboard, into the focused widget.
    void type(const QString& text) {
        for (const char32_t codePoint : text.toUcs4()) {
            QWidget* target = QApplication::focusWidget();
            ASSERT_NE(target, nullptr) << "nothing has the focus";
            QInputMethodEvent commit;
            commit.setCommitString(QString::fromUcs4(&codePoint, 1));
            QApplication::sendEvent(target, &commit);
            QApplication::processEvents();
            stopIfTheHostLeft();
        }
    }
    void clickAndType(QWidget* field, const QString& text) {
        click(field);
        type(text);
    }
    // Takes the keyboard focus away, as a tap outside the field does.
    void leaveField() {
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        test_support::settle();
    }

    // Step one filled in and sent; true once the first one-time-password screen is up.
    bool registerWith(const QString& phone, const QString& pid) {
        auto* screen = topAs<EKycStepOne>();
        if (!screen) {
            return false;
        }
        clickAndType(screen->phoneField()->input(), phone);
        clickAndType(topAs<EKycStepOne>()->idNumberField()->input(), pid);
        click(topAs<EKycStepOne>()->submitButton());
        return waitForTop(QStringLiteral("/otp_step_one"));
    }
    // The code typed into the six boxes and confirmed, on the password screen on top.
    void confirmOtp(const QString& code) {
        auto* otp = topAs<EKycOtp>();
        ASSERT_NE(otp, nullptr) << topName().toStdString();
        click(otp->entry()->input());
        type(code);
        click(topAs<EKycOtp>()->confirmButton());
    }
    // A session token from the sandbox as step one and its password would give it, without
    // the screens (for tests that open a later page directly).
    void signIn(const QString& phone = QStringLiteral("0909111222"),
                const QString& pid = QStringLiteral("079123456789")) {
        ASSERT_NO_FATAL_FAILURE(signInThroughTheService(module->view(), phone, pid));
        ToastHelper::resetForTests();
    }

    // The whole view at widths 390 and 320, as NAME_390.png and NAME_320.png in the build's
    // screenshot folder.
    void screenshots(const QString& name) {
        for (const int width : {390, 320}) {
            module->view()->resize(width, test_support::kPhoneSize.height());
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_FALSE(test_support::saveScreenshot(module->view(),
                                                      name + QStringLiteral("_%1").arg(width))
                             .isEmpty());
        }
        module->view()->resize(test_support::kPhoneSize);
        QApplication::processEvents();
    }

    static inline test_support::SandboxService* sandbox = nullptr;
    ManualClock clock;
    test_support::LogCapture log;
    platform::FakeHostBridge bridge;
    platform::FixedPlatform platform;
    platform::RecordingUrlOpener urlOpener;
    std::unique_ptr<platform::SimulatedCameraService> cameraService;
    std::unique_ptr<OnboardingModule> module;
    QString pageAtDismissal;
    bool hostEnded = false;
    QStringList historyWhenHostEnded;
    QString pageWhenHostEnded;

private:
    void hearPageChange(const QString& name) {
        if (hostEnded || ++_pageChanges != _endingPageChange) {
            return;
        }
        hostEnded = true;
        pageWhenHostEnded = name;
        if (_endingWith == OnDismiss::deletesTheView) {
            delete module->view();
        } else if (_endingWith == OnDismiss::deletesTheModule) {
            module.reset();
        }
    }

    int _endingPageChange = 0;
    int _pageChanges = 0;
    OnDismiss _endingWith = OnDismiss::keepsTheView;
    AfterInput _afterInput;
    Clicks _clicks;
};

}  // namespace onboarding::testing
