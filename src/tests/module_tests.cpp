// Start-up and the waiting screen's "config" channel, through the host bridge double.
#include <QGuiApplication>

#include <nlohmann/json.hpp>

#include "apis/log_masking.h"
#include "app/placeholder_page.h"
#include "app/state_models.h"
#include "capture/capture_liveness.h"
#include "helpers/navigator_helper.h"
#include "module_fixture.h"
#include "splash/splash_screen.h"
#include "splash/splash_screen_notifier.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "test_support/screenshot.h"

namespace onboarding {
namespace {

using platform::HostAnswer;
using platform::HostValue;

// StateModels::of creates the model on first use and then returns the same one.
EKycStepOneNotifier& stepOne() {
    return StateModels::of<EKycStepOneNotifier>();
}

// At start the waiting screen "/" is on top and visible, the camera list has been copied into the
// step-one model, the route history is still empty, and a handler is registered for "config".
TEST_F(ModuleTest, StartsOnTheWaitingScreenWithTheCameraList) {
    start();
    EXPECT_EQ(topName(), "/");
    auto* splash = qobject_cast<SplashScreen*>(top());
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_EQ(stepOne().cameras(), cameraService.cameras);
    EXPECT_TRUE(NavigatorHelper::routingHistory().isEmpty());
    EXPECT_TRUE(bridge.hasMethodCallHandler("config"));
    EXPECT_FALSE(test_support::saveScreenshot(module->view(), "waiting_screen").isEmpty());
}

// A failure to list cameras is logged with its message. Start-up goes on with an empty camera
// list.
TEST_F(ModuleTest, CameraFailureIsLoggedAndTheModuleStillStarts) {
    cameraService.listError = platform::CameraError{"CameraAccessDenied", "camera access denied"};
    start();
    EXPECT_TRUE(log.contains("Error in fetching the cameras: camera access denied"));
    EXPECT_EQ(topName(), "/");
    EXPECT_TRUE(stepOne().cameras().empty());
}

// Eleven models are registered, but only the step-one model exists after start, because the
// waiting screen asked for it. The others are made on first request and then shared.
TEST_F(ModuleTest, StateModelsAreCreatedOnFirstUseAndShared) {
    start();
    StateModels* models = StateModels::current();
    ASSERT_TRUE(models);
    EXPECT_EQ(models->registeredCount(), 11);
    EXPECT_TRUE(models->isCreated<EKycStepOneNotifier>());  // the waiting screen asked first
    EXPECT_FALSE(models->isCreated<EKycStepTwoNotifier>());
    EKycStepTwoNotifier* first = &StateModels::of<EKycStepTwoNotifier>();
    EXPECT_EQ(first, &StateModels::of<EKycStepTwoNotifier>());
    const auto& liveness = StateModels::of<EKycStepThreeLivenessNotifier>();
    EXPECT_EQ(liveness.captureButtonState(), 1);
    EXPECT_TRUE(liveness.livenessMessage().isEmpty());
    EXPECT_FALSE(models->isCreated<SplashScreenNotifier>());
}

// One message stores every value, opens the requested route and records it in the history. Its log
// begins with the two call lines and holds exactly one result line, and no token text appears
// anywhere.
TEST_F(ModuleTest, SettingsMessageStoresEverythingAndOpensTheRoute) {
    start();
    log.clear();
    const auto answer = sendConfig(
        R"({"partner_code":"PARTNER","color":"#1A2B3C","language":"en","tarsk_token_key":"KEY-SECRET",)"
        R"("tarsk_xcsrf_token":"CSRF-SECRET","logo_ratio":2,"screen_id":"/capture_liveness"})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, HostAnswer::success());
    EXPECT_EQ(topName(), "/capture_liveness");
    // The capture mode's own face page, with its record control, not a stand-in.
    ASSERT_NE(qobject_cast<CaptureLiveness*>(top()), nullptr);
    EXPECT_NE(top()->findChild<QWidget*>("capture_liveness_record"), nullptr);
    EXPECT_EQ(stepOne().partnerCode(), "PARTNER");
    EXPECT_EQ(AppConfig::instance().partnerCode(), "PARTNER");
    EXPECT_EQ(AppConfig::instance().getColor().rgba(), 0xFF1A2B3Cu);
    EXPECT_EQ(AppConfig::instance().logoRatio(), 2.0);
    EXPECT_EQ(AppConfig::instance().tarskTokenKey(), "KEY-SECRET");
    EXPECT_EQ(NavigatorHelper::routingHistory(), QStringList{"/capture_liveness"});
    EXPECT_EQ(log.lines().mid(0, 2), (QStringList{"COME ------", "Call method: set_config"}));
    EXPECT_EQ(log.startingWith("SET-CONFIG result ").size(), 1);
    EXPECT_FALSE(log.text().contains("SECRET"));
}

// An empty object opens step one. The step-one model's partner code becomes "", while the settings
// record keeps it absent.
TEST_F(ModuleTest, MessageWithoutPartnerCodeOrScreenOpensStepOne) {
    start();
    ASSERT_TRUE(sendConfig("{}")->isSuccess());
    EXPECT_EQ(topName(), "/step_one");
    EXPECT_EQ(stepOne().partnerCode(), "");
    EXPECT_FALSE(AppConfig::instance().partnerCode());
}

// An unknown screen_id is still a successful message; it opens the no-route page naming the route.
TEST_F(ModuleTest, UnknownScreenShowsTheNoRoutePage) {
    start();
    ASSERT_TRUE(sendConfig(R"({"screen_id":"/somewhere"})")->isSuccess());
    auto* page = qobject_cast<UnknownRoutePage*>(top());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->text(), "No route defined for /somewhere");
}

// Each refused form (no text, a number, a map, not JSON, a list, a non-text key value, a list
// route) gets an error answer. Nothing is stored or opened, so the earlier partner code survives,
// and a refused message does not use up the waiting screen.
TEST_F(ModuleTest, BadSettingsMessagesAreRefusedAndChangeNothing) {
    start();
    stepOne().setPartnerCode("EARLIER");
    const HostValue bad[] = {
        HostValue(),
        HostValue(42),
        HostValue::map({{"screen_id", "/step_two"}}),
        HostValue("not json at all"),
        HostValue(R"([{"screen_id":"/step_two"}])"),
        HostValue(R"({"partner_code": 7, "screen_id":"/step_two"})"),
        HostValue(R"({"partner_code":"NEW","screen_id": ["/step_two"]})"),
    };
    for (const HostValue& argument : bad) {
        const auto answer = sendConfig(argument);
        ASSERT_TRUE(answer) << argument.debugString().toStdString();
        EXPECT_TRUE(answer->isError()) << argument.debugString().toStdString();
        EXPECT_EQ(topName(), "/");
        EXPECT_TRUE(top()->isVisible());
        EXPECT_EQ(stepOne().partnerCode(), "EARLIER");
        EXPECT_FALSE(AppConfig::instance().partnerCode());
        EXPECT_FALSE(AppConfig::instance().logo());
        EXPECT_TRUE(NavigatorHelper::routingHistory().isEmpty());
    }
    // The waiting screen still takes a good message afterwards.
    EXPECT_TRUE(sendConfig(R"({"screen_id":"/step_two"})")->isSuccess());
    EXPECT_EQ(topName(), "/step_two");
}

// Any method other than set_config gets an empty success and only the two call lines. The method
// name is escaped in the log, so CR LF and ESC cannot forge a line.
TEST_F(ModuleTest, OtherMethodsGetAnEmptySuccessAndChangeNothing) {
    start();
    log.clear();
    const auto answer = bridge.callModule("config", "get_config", HostValue("{}"));
    EXPECT_EQ(answer, HostAnswer::success());
    EXPECT_EQ(log.lines(), (QStringList{"COME ------", "Call method: get_config"}));
    EXPECT_EQ(topName(), "/");

    log.clear();
    bridge.callModule("config", "get\r\nCOME ------\x1b[2K", HostValue("{}"));
    EXPECT_EQ(log.lines(),
              (QStringList{"COME ------", R"(Call method: get\r\nCOME ------\u001b[2K)"}));
}

// A host that sends huge values writes some tens of kilobytes per message, not the values, and
// no line of the module's own.
TEST_F(ModuleTest, SettingsLinesHoldEachValueCutAndEscaped) {
    // Sixteen keys each hold 256 KiB (262144 characters), which is why 262144 appears sixteen
    // times. The logo and screen_id have other lengths, so their cut marks carry other counts.
    start();
    log.clear();
    const std::string huge(256 * 1024, 'A');
    nlohmann::json message;
    for (const char* key :
         {"partner_code", "color", "device_type", "referral_code", "campaign_id", "env",
          "tarsk_url", "faceIdType", "liveness_type", "language", "adjustAdid", "adjustNetworkName",
          "adjustCampaignName", "adjustTrackerName", "adjustAdgroupName", "adjustCreativeName"}) {
        message[key] = huge;
    }
    message["logo"] = "https://" + huge;
    // A route that no table knows, named to look like the route history's own lines.
    message["screen_id"] = "/x\r\n1. /step_one\x1b[2K" + huge;
    ASSERT_TRUE(sendConfig(QString::fromStdString(message.dump()))->isSuccess());
    const QStringList result = log.startingWith("SET-CONFIG result ");
    const QStringList dump = log.startingWith("SET-CONFIG\n");
    ASSERT_EQ(result.size(), 1);
    ASSERT_EQ(dump.size(), 1);
    EXPECT_EQ(result.first().count(QStringLiteral("[cut: 262144 bytes in all]")), 16);
    EXPECT_EQ(dump.first().count(QStringLiteral("[cut: 262144 bytes in all]")), 16);
    EXPECT_EQ(dump.first().split('\n').size(), 20);
    // The route history line is "1. " plus the escaped route. The 20 raw prefix characters take 27
    // once escaped (\r\n as four, ESC as six), so limit−27 A's remain, while the cut count covers
    // the raw value: 262144 + 20.
    EXPECT_TRUE(log.contains(R"(1. /x\r\n1. /step_one\u001b[2K)" +
                             QString(kLoggedSettingLimit - 27, 'A') +
                             QStringLiteral("… [cut: %1 bytes in all]").arg(huge.size() + 20)));
    // Apart from the multi-line dump, every log entry is a single line free of CR, LF and ESC.
    for (const QString& entry : log.lines()) {
        if (entry != dump.first()) {
            EXPECT_FALSE(entry.contains('\n') || entry.contains('\r') || entry.contains('\x1b'))
                << entry.left(200).toStdString();
        }
    }
    // Two entries of seventeen or eighteen cut values each, the route's lines and the few short
    // lines around.
    EXPECT_LT(log.text().toUtf8().size(), 2 * 18 * (kLoggedSettingLimit + 64) + 8 * 4096);
}

// Once the first message has left the waiting screen, a second one is answered with an error and
// changes neither the route nor any stored value.
TEST_F(ModuleTest, SecondMessageWithoutAWaitingScreenIsRefused) {
    start();
    ASSERT_TRUE(sendConfig(R"({"partner_code":"FIRST"})")->isSuccess());
    const auto answer = sendConfig(R"({"partner_code":"SECOND","screen_id":"/step_two"})");
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->isError());
    EXPECT_EQ(topName(), "/step_one");
    EXPECT_EQ(AppConfig::instance().partnerCode(), "FIRST");
    EXPECT_EQ(stepOne().partnerCode(), "FIRST");
}

// Going back to "/" brings a new waiting screen that accepts a message again. The new message
// replaces all values: the earlier partner code and language become absent, and step one's partner
// code becomes "".
TEST_F(ModuleTest, ANewWaitingScreenTakesANewMessageThatReplacesEverything) {
    start();
    ASSERT_TRUE(sendConfig(R"({"partner_code":"FIRST","env":"dev","language":"en"})")->isSuccess());
    NavigatorHelper::pushNamed(top(), "/");  // a screen returns to the waiting screen
    test_support::settle();
    EXPECT_TRUE(qobject_cast<SplashScreen*>(top()));
    ASSERT_TRUE(sendConfig(R"({"env":"pilot","screen_id":"/capture_front_id"})")->isSuccess());
    EXPECT_EQ(topName(), "/capture_front_id");
    EXPECT_EQ(AppConfig::instance().env(), "pilot");
    EXPECT_FALSE(AppConfig::instance().partnerCode());
    EXPECT_FALSE(AppConfig::instance().language());
    EXPECT_EQ(stepOne().partnerCode(), "");
}

// After the host deletes the view, view() gives null and the module can still be destroyed. Once
// it has gone, the "config" channel answers not implemented.
TEST_F(ModuleTest, HostMayDeleteTheViewBeforeTheModule) {
    start();
    delete module->view();
    EXPECT_EQ(module->view(), nullptr);
    module.reset();
    // A module that has gone no longer answers for the settings channel.
    EXPECT_TRUE(bridge.callModule("config", "set_config", HostValue("{}"))->isNotImplemented());
}

// The document camera uses veryHigh on iOS and high elsewhere; the face camera uses high on every
// platform. Both come without audio, not yet started, and bound to the given camera.
TEST_F(ModuleTest, CameraControllersByPlatformUnstartedWithoutAudio) {
    start();
    const platform::CameraDescription& camera = cameraService.cameras[0];
    struct Case {
        platform::OperatingSystem os;
        platform::ResolutionPreset document;
    } cases[] = {
        {platform::OperatingSystem::ios, platform::ResolutionPreset::veryHigh},
        {platform::OperatingSystem::android, platform::ResolutionPreset::high},
        {platform::OperatingSystem::other, platform::ResolutionPreset::high},
    };
    for (const Case& c : cases) {
        platformQuery.setOperatingSystem(c.os);
        const auto document = AppConfig::instance().getCameraController(camera);
        const auto face = AppConfig::instance().getCameraControllerLiveness(camera);
        ASSERT_TRUE(document && face);
        EXPECT_EQ(document->resolutionPreset(), c.document);
        EXPECT_EQ(face->resolutionPreset(), platform::ResolutionPreset::high);
        EXPECT_FALSE(document->enableAudio());
        EXPECT_FALSE(face->enableAudio());
        EXPECT_FALSE(document->value().isInitialized);
        EXPECT_EQ(document->description(), camera);
    }
}

// While the waiting screen is on top, each application state change logs "Come here" and then a
// paused or resumed line. Once a message has moved past the waiting screen, state changes no
// longer log its lines.
TEST_F(ModuleTest, WaitingScreenLogsLifecycleChangesWhileItIsUp) {
    start();
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    log.clear();
    emit app->applicationStateChanged(Qt::ApplicationSuspended);
    emit app->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(log.lines(), (QStringList{"====> Come here", "====> Splash screen paused",
                                        "====> Come here", "====> Splash scree resumed"}));
    ASSERT_TRUE(sendConfig("{}")->isSuccess());
    log.clear();
    emit app->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_TRUE(log.lines().filter("Splash").isEmpty());
}

}  // namespace
}  // namespace onboarding
