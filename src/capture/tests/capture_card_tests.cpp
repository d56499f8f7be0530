// The capture mode's card screens on the simulated camera against the sandbox's Tarsk service:
// front → back → waiting screen with the messages compared byte for byte, the host's answers,
// the "init_channel" exchange and its failures, refused answers, English texts and the back
// actions.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

#include "app/navigator.h"
#include "app/state_models.h"
#include "capture/capture_back_id.h"
#include "capture/capture_back_id_notifier.h"
#include "capture/capture_front_id.h"
#include "capture/capture_front_id_notifier.h"
#include "capture/tests/capture_fixture.h"
#include "components/camera_page.h"
#include "helpers/app_config.h"
#include "helpers/navigator_helper.h"
#include "helpers/private_folder.h"
#include "step_three/capture_control.h"
#include "step_three/capture_error_banner.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

using platform::HostAnswer;
using platform::OperatingSystem;
using test_support::SandboxFault;

const QString kParse = QStringLiteral("rest/v1/services/parse");
const QByteArray kFrontAnswer =
    R"({"statusCode":0,"statusMessage":"OK","cifNo":"C-1","x":{"b":1,"a":"Đ"}})";
const QByteArray kBackAnswer = R"({"statusCode":0,"statusMessage":"OK","side":"back"})";

class CaptureCards : public CaptureTest {
protected:
    // Opens the front screen and answers "init_channel" with the sandbox's settings.
    void openFront(OperatingSystem os = OperatingSystem::android, const QString& extra = {}) {
        start(QStringLiteral("/capture_front_id"), os, extra);
        ASSERT_TRUE(waitFor([&] { return front() != nullptr; }));
        ASSERT_TRUE(answerInitChannel(HostAnswer::success(sandboxSettings())));
        ASSERT_EQ(front()->settings(), CaptureFrontID::Settings::received);
    }
    CaptureCardPage* page() const { return topAs<CaptureCardPage>(); }
    CaptureFrontID* front() const { return topAs<CaptureFrontID>(); }
    CaptureBackID* back() const { return topAs<CaptureBackID>(); }
    CaptureFrontIDNotifier& frontModel() const { return StateModels::of<CaptureFrontIDNotifier>(); }
    CaptureBackIDNotifier& backModel() const { return StateModels::of<CaptureBackIDNotifier>(); }

    // Films until a frame is at hand, presses capture and waits until the upload ended (or a
    // banner or toast showed).
    void capture(std::size_t expectedMessages) {
        // The card model loads on the engine's workers in real time: until it is in, a capture
        // gives no picture, and the customer presses again.
        for (int attempt = 0; attempt < 20; ++attempt) {
            ASSERT_TRUE(filmUntil([&] { return page() && page()->hasFrame(); }));
            click(page()->captureControl());
            const bool ended = filmUntil(
                [&] {
                    return (closeCaptureCalls().size() >= expectedMessages &&
                            !frontModel().isLoading() && !backModel().isLoading()) ||
                           toastText() == QStringLiteral("Take picture failed");
                },
                4000);
            if (ended && toastText() != QStringLiteral("Take picture failed")) {
                return;
            }
            ASSERT_TRUE(untilItCanCaptureAgain());
        }
        FAIL() << "messages: " << closeCaptureCalls().size();
    }
    // After "Take picture failed": films until the page can capture again, with its toast gone,
    // no upload running and a frame filmed since.
    bool untilItCanCaptureAgain() {
        advance(3000, 100);
        const int seen = page() ? page()->framesSeen() : 0;
        return filmUntil([&] {
            return page() && toastText().isEmpty() && !frontModel().isLoading() &&
                   !backModel().isLoading() && page()->framesSeen() > seen;
        });
    }
    void showBackOfCard() { cameraService->setScene(kBackCamera, cardScene("card-back.png")); }
    QString lastMessage() const {
        const auto calls = closeCaptureCalls();
        return calls.empty() ? QString() : calls.back().argument.toText();
    }
    // The "close_capture" message after the front side's picture got kFrontAnswer.
    static QString frontAnswerMessage() {
        return QStringLiteral(
                   R"({"capture":{"front":"%1","back":""},)"
                   R"("liveness":{"video":"","image":""},"screen_id":"/capture_front_id",)"
                   R"("data":{"front":{"statusCode":0,"statusMessage":"OK","cifNo":"C-1",)"
                   R"("x":{"b":1,"a":"Đ"}},"back":null,"liveness":null}})")
            .arg(PrivateFolder::file(QStringLiteral("/front.jpg")));
    }
};

TEST_F(CaptureCards, FrontThenBackThenWaitingScreenWithExactMessages) {
    openFront(OperatingSystem::android, R"("faceIdType":"CCCD 12&x=1")");
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
    capture(1);
    const QString frontPath = PrivateFolder::file(QStringLiteral("/front.jpg"));
    EXPECT_EQ(lastMessage(), frontAnswerMessage());
    const auto sent = sandbox->lastRequest(kParse);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->query, QStringLiteral("parseType=LegalIdFront&faceIdType=CCCD%2012%26x%3D1"));
    EXPECT_EQ(sent->header("TokenKey"), sandbox->tarskTokenKey().toUtf8());
    ASSERT_EQ(sent->parts.size(), 1);
    EXPECT_EQ(sent->parts[0].fileName, QStringLiteral("front.jpeg"));
    // The back screen replaced the front one without a name of its own.
    ASSERT_TRUE(waitFor([&] { return back() != nullptr; }));
    EXPECT_EQ(NavigatorHelper::routingHistory().last(), QStringLiteral("/capture_front_id"));
    EXPECT_EQ(bridge.callsOn(QStringLiteral("event")).size(), 1u);

    showBackOfCard();
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kBackAnswer).once()));
    capture(2);
    EXPECT_EQ(
        lastMessage(),
        QStringLiteral(R"({"capture":{"front":"%1","back":"%2"},)"
                       R"("liveness":{"video":"","image":""},"screen_id":"/capture_back_id",)"
                       R"("data":{"front":{"statusCode":0,"statusMessage":"OK","cifNo":"C-1",)"
                       R"("x":{"b":1,"a":"Đ"}},"back":{"statusCode":0,"statusMessage":"OK",)"
                       R"("side":"back"},"liveness":null}})")
            .arg(frontPath, PrivateFolder::file(QStringLiteral("/back.jpg"))));
    ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/"); }));
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));
    // The host's "true" after the move leaves the waiting screen in place.
    EXPECT_TRUE(answerLastMessage(HostAnswer::success("true")));
    EXPECT_EQ(topName(), QStringLiteral("/"));
    EXPECT_EQ(bridge.dismissCount(), 0);
    const QString logged = log.text();
    EXPECT_FALSE(logged.contains(sandbox->tarskTokenKey()));
    EXPECT_FALSE(logged.contains(sandbox->tarskCsrfToken()));
}

TEST_F(CaptureCards, HostAnswersToEachCardVariant) {
    // A refused front keeps the front screen, whatever the host answers but "true".
    openFront();
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, R"({"statusCode":7})")));
    capture(1);
    ASSERT_NE(front(), nullptr);
    EXPECT_FALSE(frontModel().isCapturedFrontImage());
    EXPECT_FALSE(page()->banner()->isBannerShown());
    EXPECT_TRUE(answerLastMessage(HostAnswer::success(true)));  // a boolean is no "true"
    EXPECT_EQ(bridge.dismissCount(), 0);
    capture(2);
    // "true" asks for the dismissal and nothing more: the host decides what becomes of the view.
    EXPECT_TRUE(answerLastMessage(HostAnswer::success("true")));
    EXPECT_EQ(bridge.dismissCount(), 1);
    EXPECT_NE(front(), nullptr);
    EXPECT_TRUE(cameraService->isFilming(kBackCamera));

    // "true" to an accepted front while the back screen shows: a host that keeps the view
    // finds a working back screen, camera and all.
    ASSERT_TRUE(sandbox->clearFault(kParse));
    bridge.clearCalls();
    start(QStringLiteral("/capture_front_id"));
    ASSERT_TRUE(answerInitChannel(HostAnswer::success(sandboxSettings())));
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
    capture(1);
    ASSERT_TRUE(waitFor([&] { return back() && cameraService->isFilming(kBackCamera); }));
    EXPECT_TRUE(answerLastMessage(HostAnswer::success("true")));
    EXPECT_EQ(bridge.dismissCount(), 2);
    EXPECT_TRUE(cameraService->isFilming(kBackCamera));
    showBackOfCard();
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kBackAnswer).once()));
    capture(2);
    ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/"); }));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral(R"("screen_id":"/capture_back_id")")));

    // A refused back: "false" changes nothing, "true" releases and leaves for "/".
    bridge.clearCalls();
    start(QStringLiteral("/capture_front_id"));
    ASSERT_TRUE(answerInitChannel(HostAnswer::success(sandboxSettings())));
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
    capture(1);
    ASSERT_TRUE(waitFor([&] { return back() != nullptr; }));
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, R"({"statusCode":9})")));
    showBackOfCard();
    capture(2);
    ASSERT_NE(back(), nullptr);
    EXPECT_TRUE(answerLastMessage(HostAnswer::success("false")));
    ASSERT_NE(back(), nullptr);
    capture(3);
    EXPECT_TRUE(answerLastMessage(HostAnswer::success("true")));
    EXPECT_EQ(topName(), QStringLiteral("/"));
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));
}

TEST_F(CaptureCards, InitChannelAnswersAndFailures) {
    struct Case {
        const char* name;
        HostAnswer answer;  // a null-kind answer of "never": see `silent`
        bool silent;
        bool stored;
        std::optional<QString> url;
    };
    const QString url = sandbox->tarskBaseUrl();
    const std::vector<Case> cases = {
        {"nulls",
         HostAnswer::success(
             R"({"tarsk_url":null,"tarsk_token_key":null,"tarsk_xcsrf_token":null})"),
         false, true, std::nullopt},
        {"absent", HostAnswer::success("{}"), false, true, std::nullopt},
        {"number", HostAnswer::success(R"({"tarsk_url":5})"), false, false, url},
        {"not json", HostAnswer::success("tarsk_token_key=SECRET"), false, false, url},
        {"array", HostAnswer::success("[1]"), false, false, url},
        {"map value", HostAnswer::success(platform::HostValue::map({{"tarsk_url", "x"}})), false,
         false, url},
        {"error", HostAnswer::error("E", "no"), false, false, url},
        // A hostile host's token of 8 MiB, with an address that would replace the stored one.
        {"huge token",
         HostAnswer::success(
             QStringLiteral(R"({"tarsk_url":"https://elsewhere.example/","tarsk_token_key":"%1"})")
                 .arg(QString(8 << 20, 'T'))),
         false, false, url},
        {"never", HostAnswer::success(), true, false, url},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge.clearCalls();
        start(QStringLiteral("/capture_front_id"), OperatingSystem::android,
              QStringLiteral(R"("tarsk_url":"%1")").arg(url));
        ASSERT_TRUE(waitFor([&] { return front() != nullptr; }));
        EXPECT_EQ(front()->settings(), CaptureFrontID::Settings::pending);
        // Before the exchange ends a press does nothing.
        ASSERT_TRUE(filmUntil([&] { return page()->hasFrame(); }));
        click(page()->captureControl());
        EXPECT_FALSE(frontModel().isLoading());
        if (c.silent) {
            advance(10'000, 250);
        } else {
            ASSERT_TRUE(answerInitChannel(c.answer));
        }
        EXPECT_EQ(front()->settings(),
                  c.stored ? CaptureFrontID::Settings::received : CaptureFrontID::Settings::failed);
        EXPECT_EQ(AppConfig::instance().tarskUrl(), c.url);
        if (!c.stored) {
            EXPECT_EQ(toastText(),
                      QStringLiteral("Không nhận được cấu hình dịch vụ, bấm chụp để thử lại"));
        }
    }
    EXPECT_FALSE(log.text().contains(QStringLiteral("SECRET")));

    // Failed with no usable address: a press asks the host again.
    AppConfig::instance().setConfigTarsk(std::nullopt, std::nullopt, std::nullopt);
    bridge.clearCalls();
    click(page()->captureControl());
    EXPECT_EQ(bridge.callsOn(QStringLiteral("init_channel")).size(), 1u);
    EXPECT_EQ(front()->settings(), CaptureFrontID::Settings::pending);
}

TEST_F(CaptureCards, UnreadableAnswersSendNothingAndShowAToast) {
    openFront();
    for (const QByteArray& body : {QByteArray(R"({"statusCode":"0"})"), QByteArray("<html>")}) {
        SCOPED_TRACE(body.toStdString());
        ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, body).once()));
        for (int attempt = 0; attempt < 20; ++attempt) {
            ASSERT_TRUE(filmUntil([&] { return page()->hasFrame(); }));
            click(page()->captureControl());
            ASSERT_TRUE(filmUntil([&] { return !toastText().isEmpty(); }));
            if (toastText() != QStringLiteral("Take picture failed")) {
                break;
            }
            ASSERT_TRUE(untilItCanCaptureAgain());
        }
        EXPECT_EQ(toastText(), QStringLiteral("Không đọc được kết quả của dịch vụ"));
        EXPECT_TRUE(closeCaptureCalls().empty());
        EXPECT_FALSE(frontModel().isLoading());
        EXPECT_FALSE(frontModel().isCapturedFrontImage());
        EXPECT_NE(front(), nullptr);
        advance(3000, 100);
    }
}

TEST_F(CaptureCards, EnglishTextsAndTheWrongSideBanner) {
    openFront(OperatingSystem::android, R"("language":"en")");
    EXPECT_EQ(page()->title()->text(), QStringLiteral("ID Card front"));
    EXPECT_EQ(
        page()->instruction()->text(),
        QStringLiteral("Please bring your ID card front side up to the camera and press capture"));
    showBackOfCard();
    ASSERT_TRUE(filmUntil([&] { return page()->hasFrame(); }));
    advance(200);
    click(page()->captureControl());
    ASSERT_TRUE(filmUntil([&] { return page()->banner()->isBannerShown(); }));
    EXPECT_EQ(page()->banner()->message(),
              QStringLiteral("Please use the correct side of your ID card"));
    EXPECT_TRUE(closeCaptureCalls().empty());
    screenshots(QStringLiteral("capture_front_id_banner_en"));
}

TEST_F(CaptureCards, BackActionsLeadOnceToTheWaitingScreen) {
    // iOS: the module waits for the host's answer to "close", however late it comes.
    openFront(OperatingSystem::ios);
    ASSERT_TRUE(filmUntil([&] { return page()->hasFrame(); }));
    screenshots(QStringLiteral("capture_front_id"));
    Navigator::primary()->handleBack();
    Navigator::primary()->handleBack();
    EXPECT_EQ(bridge.callsOn(QStringLiteral("close")).size(), 1u);
    EXPECT_NE(front(), nullptr);
    advance(60'000, 1000);
    EXPECT_EQ(topName(), QStringLiteral("/capture_front_id"));
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));
    ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"), HostAnswer::success("true")));
    test_support::settle();
    EXPECT_EQ(topName(), QStringLiteral("/"));
    EXPECT_EQ(bridge.dismissCount(), 1);

    // Android: the back arrow dismisses at once; the back screen's arrow opens a new front.
    bridge.clearCalls();
    start(QStringLiteral("/capture_front_id"));
    ASSERT_TRUE(answerInitChannel(HostAnswer::success(sandboxSettings())));
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
    capture(1);
    ASSERT_TRUE(waitFor([&] { return back() && back()->camera()->isCameraInitialized(); }));
    screenshots(QStringLiteral("capture_back_id"));
    click(back()->backButton());
    ASSERT_TRUE(waitFor([&] { return front() != nullptr; }));
    EXPECT_EQ(bridge.callsOn(QStringLiteral("init_channel")).size(), 2u);
    click(front()->backButton());
    EXPECT_EQ(topName(), QStringLiteral("/"));
    EXPECT_EQ(bridge.dismissCount(), 2);
}

TEST_F(CaptureCards, AHostThatDeletesTheViewOrTheModuleAsItDismissesThemIsLeftAlone) {
    for (const OnDismiss host : {OnDismiss::deletesTheView, OnDismiss::deletesTheModule}) {
        const char* deletes = host == OnDismiss::deletesTheView ? "the view" : "the module";
        // The front's back arrow: the dismissal at once on Android, after "true" on iOS; the
        // waiting screen is not pushed where the page has gone.
        for (const OperatingSystem os : {OperatingSystem::android, OperatingSystem::ios}) {
            SCOPED_TRACE(::testing::Message()
                         << "back arrow on " << (os == OperatingSystem::ios ? "iOS" : "Android")
                         << ", the host deletes " << deletes);
            bridge.clearCalls();
            openFront(os);
            ASSERT_NO_FATAL_FAILURE(closeWhileTheHost(host, os, front()->backButton(),
                                                      QStringLiteral("/capture_front_id")));
            EXPECT_EQ(NavigatorHelper::routingHistory(), QStringList{"/capture_front_id"});
            EXPECT_FALSE(cameraService->isFilming(kBackCamera));
        }

        // The host's "true" to the front's result, answered at once, inside the module's call,
        // while the upload's answer is still being handled.
        SCOPED_TRACE(::testing::Message() << "front result, the host deletes " << deletes);
        bridge.clearCalls();
        openFront();
        ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
        bridge.setAutoAnswer(QStringLiteral("close"), HostAnswer::success("true"));
        const int dismissed = bridge.dismissCount();
        hostOnDismiss(host);
        // The card model loads on the engine's workers in real time: until it is in, a capture
        // gives no picture, and the customer presses again.
        for (int attempt = 0; attempt < 20 && bridge.dismissCount() == dismissed; ++attempt) {
            ASSERT_TRUE(filmUntil([&] { return page() && page()->hasFrame(); }));
            click(page()->captureControl());
            if (!filmUntil([&] { return bridge.dismissCount() > dismissed; }, 4000)) {
                ASSERT_TRUE(untilItCanCaptureAgain());
            }
        }
        test_support::settle();
        bridge.clearAutoAnswer(QStringLiteral("close"));
        hostOnDismiss(OnDismiss::keepsTheView);
        ASSERT_EQ(bridge.dismissCount() - dismissed, 1);
        EXPECT_EQ(closeCaptureCalls().size(), 1u);
        EXPECT_EQ(module != nullptr, host == OnDismiss::deletesTheView);
        // No back screen was made for a view that has gone.
        EXPECT_FALSE(cameraService->isFilming(kBackCamera));
    }
}

TEST_F(CaptureCards, AHostThatDeletesTheModuleAsTheBackResultReachesItIsLeftAlone) {
    openFront();
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
    capture(1);
    ASSERT_TRUE(waitFor([&] { return back() && cameraService->isFilming(kBackCamera); }));
    showBackOfCard();
    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kBackAnswer).once()));
    // The host has its result and ends the module inside the call that hands it over.
    bridge.setOnCall([&](const platform::FakeHostBridge::RecordedCall& call) {
        if (call.method == QLatin1String("close_capture")) {
            module.reset();
        }
    });
    for (int attempt = 0; attempt < 20 && module; ++attempt) {
        ASSERT_TRUE(filmUntil([&] { return page() && page()->hasFrame(); }));
        click(page()->captureControl());
        if (!filmUntil([&] { return !module; }, 4000)) {
            ASSERT_TRUE(untilItCanCaptureAgain());
        }
    }
    test_support::settle();
    bridge.setOnCall({});
    EXPECT_EQ(module, nullptr);
    ASSERT_EQ(closeCaptureCalls().size(), 2u);
    EXPECT_TRUE(closeCaptureCalls().back().argument.toText().contains(
        QStringLiteral(R"("screen_id":"/capture_back_id")")));
}

TEST_F(CaptureCards, AHostThatEndsTheViewOrTheModuleInsideAnEventOrTheFrontResultIsLeftAlone) {
    struct Case {
        bool front;
        const char* method;  // of the call inside which the host ends the view or the module
        bool deletesTheModule;
    };
    const Case cases[] = {
        {true, "reg_ekyc_gttt_start", false},  {true, "reg_ekyc_gttt_start", true},
        {false, "reg_ekyc_gttt_start", false}, {false, "reg_ekyc_gttt_start", true},
        {true, "close_capture", false},        {true, "close_capture", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << (c.front ? "front, " : "back, ") << c.method << ", the host deletes "
                     << (c.deletesTheModule ? "the module" : "the view"));
        bridge.clearCalls();
        ASSERT_NO_FATAL_FAILURE(openFront());
        ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
        if (!c.front) {
            ASSERT_NO_FATAL_FAILURE(capture(1));
            ASSERT_TRUE(waitFor([&] { return back() && cameraService->isFilming(kBackCamera); }));
            showBackOfCard();
        }
        const QStringList history = NavigatorHelper::routingHistory();
        const qsizetype uploads = sandbox->requests(kParse).size();
        const std::size_t messages = closeCaptureCalls().size();
        hostEndsInsideCall(QString::fromLatin1(c.method), c.deletesTheModule);
        // The card model loads on the engine's workers in real time: until it is in, a capture
        // gives no picture, and the customer presses again.
        for (int attempt = 0; attempt < 20 && !hostEnded; ++attempt) {
            ASSERT_TRUE(filmUntil([&] { return page() && page()->hasFrame(); }));
            click(page()->captureControl());
            if (!filmUntil([&] { return hostEnded; }, 4000)) {
                ASSERT_TRUE(untilItCanCaptureAgain());
            }
        }
        test_support::settle();
        bridge.setOnCall({});
        ASSERT_TRUE(hostEnded);
        EXPECT_EQ(module == nullptr, c.deletesTheModule);
        EXPECT_EQ(NavigatorHelper::routingHistory(), history);
        // No back screen was made for a view that has gone.
        EXPECT_FALSE(cameraService->isFilming(kBackCamera));
        const bool handedOver = QLatin1String(c.method) == QLatin1String("close_capture");
        // After the event, nothing is sent for a page that has gone.
        EXPECT_EQ(sandbox->requests(kParse).size(), uploads + (handedOver ? 1 : 0));
        EXPECT_EQ(closeCaptureCalls().size(), messages + (handedOver ? 1u : 0u));
        if (module) {
            EXPECT_FALSE(frontModel().isLoading());
            EXPECT_FALSE(backModel().isLoading());
        }
    }
}

TEST_F(CaptureCards, AHostThatEndsTheModuleOrSendsSettingsInsideTheFrontsFirstCallIsLeftAlone) {
    enum class Opening { settingsOnAndroid, settingsOnIos, settingsAfterAClose, backScreensArrow };
    enum class Host { deletesTheView, deletesTheModule, sendsSettings };
    const std::pair<Opening, const char*> openings[] = {
        {Opening::settingsOnAndroid, "the settings message on Android"},
        {Opening::settingsOnIos, "the settings message on iOS"},
        {Opening::settingsAfterAClose, "the settings message after a close"},
        {Opening::backScreensArrow, "the back screen's arrow"},
    };
    const std::pair<Host, const char*> hosts[] = {
        {Host::deletesTheView, "deletes the view"},
        {Host::deletesTheModule, "deletes the module"},
        {Host::sendsSettings, "sends a settings message"},
    };
    for (const auto& [opening, opened] : openings) {
        for (const auto& [host, does] : hosts) {
            SCOPED_TRACE(::testing::Message() << "opened by " << opened << ", the host " << does
                                              << " inside \"init_channel\"");
            bridge.setOnCall({});
            bridge.clearCalls();
            if (opening == Opening::settingsOnAndroid || opening == Opening::settingsOnIos) {
                start(QString(), opening == Opening::settingsOnIos ? OperatingSystem::ios
                                                                   : OperatingSystem::android);
            } else {
                ASSERT_NO_FATAL_FAILURE(openFront());
            }
            if (opening == Opening::settingsAfterAClose) {
                click(front()->backButton());
                ASSERT_TRUE(waitForTop(QStringLiteral("/")));
            } else if (opening == Opening::backScreensArrow) {
                ASSERT_TRUE(
                    sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
                ASSERT_NO_FATAL_FAILURE(capture(1));
                ASSERT_TRUE(waitFor([&] { return back() != nullptr; }));
            }
            bool called = false;
            QString tarskUrlAtTheCall;
            std::optional<HostAnswer> settingsAnswer;
            bridge.setOnCall([&, host = host](const platform::FakeHostBridge::RecordedCall& call) {
                if (called || call.channel != QLatin1String("init_channel")) {
                    return;
                }
                called = true;
                tarskUrlAtTheCall = AppConfig::instance().tarskUrl().value_or(QString());
                if (host == Host::deletesTheView) {
                    delete module->view();
                } else if (host == Host::deletesTheModule) {
                    module.reset();
                } else {
                    settingsAnswer = bridge.callModule(
                        QStringLiteral("config"), QStringLiteral("set_config"),
                        QStringLiteral(R"({"screen_id":"/step_one","env":"dev"})"));
                }
            });
            if (opening == Opening::backScreensArrow) {
                click(back()->backButton());
            } else {
                sendSettings(QStringLiteral("/capture_front_id"));
            }
            test_support::settle();
            bridge.setOnCall({});
            ASSERT_TRUE(called);
            EXPECT_EQ(module == nullptr, host == Host::deletesTheModule);
            if (host == Host::deletesTheView) {
                EXPECT_EQ(module->view(), nullptr);
            }
            if (host != Host::sendsSettings) {
                continue;
            }
            // The message came while no waiting screen was shown: refused, nothing changed.
            ASSERT_TRUE(settingsAnswer.has_value());
            EXPECT_EQ(settingsAnswer->errorCode(), QStringLiteral("no_waiting_screen"));
            EXPECT_EQ(routeNames().last(), QStringLiteral("/capture_front_id"));
            EXPECT_EQ(module->view()->findChildren<CaptureFrontID*>().size(), 1);
            EXPECT_TRUE(waitFor([&] { return cameraService->isFilming(kBackCamera); }));
            // The front's own call still stands, and its answer counts.
            EXPECT_EQ(AppConfig::instance().tarskUrl().value_or(QString()), tarskUrlAtTheCall);
            ASSERT_TRUE(answerInitChannel(HostAnswer::success(sandboxSettings())));
            EXPECT_EQ(front()->settings(), CaptureFrontID::Settings::received);
            EXPECT_TRUE(toastText().isEmpty());
        }
    }
}

// Uploads under way while the customer or the host does something else.
class CaptureCardUploads : public CaptureCards {
protected:
    // Presses capture until an upload is under way (the card model loads on the engine's
    // workers in real time: until it is in, a press gives no picture and a toast).
    void startUpload(const std::function<bool()>& loading) {
        QElapsedTimer spent;
        spent.start();
        while (!loading() && spent.elapsed() < 30'000) {
            ASSERT_TRUE(filmUntil([&] { return page() && page()->hasFrame(); }));
            click(page()->captureControl());
            if (filmUntil([&] { return loading() || !toastText().isEmpty(); }, 4000) &&
                !loading()) {
                advance(3000, 100);  // the toast closes
            }
        }
        ASSERT_TRUE(loading());
    }
    void startFrontUpload() {
        startUpload([&] { return frontModel().isLoading(); });
    }
    // The front's answer held back long enough for the customer to act meanwhile.
    void holdTheNextAnswer() {
        ASSERT_TRUE(sandbox->setFault(
            kParse, SandboxFault::delayed(std::chrono::milliseconds(1500)).once()));
    }
};

TEST_F(CaptureCardUploads, SystemBackDuringAFrontUploadIsTheArrowAndTheAnswerStillGoesOut) {
    openFront();
    holdTheNextAnswer();
    startFrontUpload();
    // Presses while the spinner shows start nothing.
    ASSERT_TRUE(filmUntil([&] { return page()->hasFrame(); }));
    click(page()->captureControl());
    click(page()->captureControl());
    EXPECT_TRUE(frontModel().isLoading());

    ASSERT_TRUE(module->handleBackAction());
    EXPECT_EQ(topName(), QStringLiteral("/"));
    EXPECT_EQ(bridge.dismissCount(), 1);
    EXPECT_FALSE(frontModel().isLoading());
    EXPECT_FALSE(frontModel().isCapturedFrontImage());
    EXPECT_TRUE(log.text().contains(QStringLiteral("ON WILL POP")));
    // The answer still reaches the host and is kept for a back result, but moves no page.
    ASSERT_TRUE(waitFor([&] { return closeCaptureCalls().size() == 1; }));
    EXPECT_TRUE(lastMessage().contains(QStringLiteral(R"("screen_id":"/capture_front_id")")));
    EXPECT_EQ(frontModel().frontImagePath(), PrivateFolder::file(QStringLiteral("/front.jpg")));
    EXPECT_TRUE(frontModel().frontTarskResponseData().contains("LegalId") ||
                frontModel().frontTarskResponseData().contains("legalId"));
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("/")});
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));
    EXPECT_EQ(sandbox->requests(kParse).size(), 1);

    // The host opens the front screen again in the same run: it captures and moves on as new.
    sendSettings(QStringLiteral("/capture_front_id"));
    ASSERT_TRUE(waitFor([&] { return front() != nullptr; }));
    ASSERT_TRUE(answerInitChannel(HostAnswer::success(sandboxSettings())));
    EXPECT_FALSE(page()->captureControl()->isLoading());
    capture(2);
    ASSERT_TRUE(waitFor([&] { return back() && cameraService->isFilming(kBackCamera); }));
}

TEST_F(CaptureCardUploads, TheBackScreenLeavesTheSystemBackActionToTheNavigator) {
    // The front screen over the waiting screen, so that the back screen has a route to pop to.
    start(QString());
    NavigatorHelper::pushNamed(top(), QStringLiteral("/capture_front_id"));
    // The page asks for its settings once the push has returned.
    ASSERT_TRUE(waitFor([&] { return !bridge.callsOn(QStringLiteral("init_channel")).empty(); }));
    ASSERT_TRUE(answerInitChannel(HostAnswer::success(sandboxSettings())));
    capture(1);
    ASSERT_TRUE(waitFor([&] { return back() && cameraService->isFilming(kBackCamera); }));
    const std::size_t settingsCalls = bridge.callsOn(QStringLiteral("init_channel")).size();

    ASSERT_TRUE(module->handleBackAction());
    test_support::settle();
    // Popped: no front screen opened by the arrow's action, no close request, no dismissal.
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("/")});
    EXPECT_EQ(bridge.callsOn(QStringLiteral("init_channel")).size(), settingsCalls);
    EXPECT_EQ(bridge.dismissCount(), 0);
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));
}

struct CloseAnswer {
    const char* name;
    HostAnswer answer;
    bool late;  // after a minute of the host's silence
    bool leaves;
    int dismissals;

    friend void PrintTo(const CloseAnswer& c, std::ostream* os) { *os << c.name; }
};

class CaptureIosClose : public CaptureCardUploads,
                        public ::testing::WithParamInterface<CloseAnswer> {};

TEST_P(CaptureIosClose, BackArrowDuringAFrontUploadEndsAsTheHostAnswersClose) {
    const CloseAnswer& c = GetParam();
    openFront(OperatingSystem::ios);
    holdTheNextAnswer();
    startFrontUpload();
    auto closeRequests = [&] {
        std::vector<platform::FakeHostBridge::RecordedCall> requests;
        for (const auto& call : bridge.callsOn(QStringLiteral("close"))) {
            if (call.method == QLatin1String("close")) {
                requests.push_back(call);
            }
        }
        return requests;
    };
    click(front()->backButton());
    const auto closes = closeRequests();
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].argument,
              platform::HostValue::map({{QStringLiteral("data"), QStringLiteral("EKyc Closing")}}));
    // The accepted front comes in while the module waits: reported, but the front stays.
    ASSERT_TRUE(waitFor([&] { return closeCaptureCalls().size() == 1; }));
    test_support::settle();
    EXPECT_NE(front(), nullptr);
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));

    if (c.late) {
        advance(60'000, 1000);
        EXPECT_EQ(topName(), QStringLiteral("/capture_front_id"));
    }
    ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"), c.answer));
    test_support::settle();
    EXPECT_EQ(topName(), c.leaves ? QStringLiteral("/") : QStringLiteral("/capture_front_id"));
    EXPECT_EQ(bridge.dismissCount(), c.dismissals);
    EXPECT_EQ(back(), nullptr);
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));
    if (!c.leaves) {
        // The front screen still shows with its camera released; the arrow may be tried again.
        click(front()->backButton());
        EXPECT_EQ(closeRequests().size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CaptureIosClose,
    ::testing::Values(CloseAnswer{"true", HostAnswer::success("true"), false, true, 1},
                      CloseAnswer{"false", HostAnswer::success("false"), false, true, 0},
                      CloseAnswer{"late_true", HostAnswer::success("true"), true, true, 1},
                      CloseAnswer{"error", HostAnswer::error("E", "no"), false, false, 0},
                      CloseAnswer{"no_handler", HostAnswer::notImplemented(), false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureCards, AnInitChannelAnswerAfterItsLimitIsIgnoredAndTheFrontStillReports) {
    // The settings message names the service; the host answers "init_channel" only after the
    // limit, with other settings.
    start(QStringLiteral("/capture_front_id"), OperatingSystem::android,
          QStringLiteral(R"("tarsk_url":"%1","tarsk_token_key":"%2","tarsk_xcsrf_token":"%3")")
              .arg(sandbox->tarskBaseUrl(), sandbox->tarskTokenKey(), sandbox->tarskCsrfToken()));
    ASSERT_TRUE(waitFor([&] { return front() != nullptr; }));
    advance(10'000, 250);
    EXPECT_EQ(front()->settings(), CaptureFrontID::Settings::failed);
    EXPECT_TRUE(answerInitChannel(HostAnswer::success(
        R"({"tarsk_url":"https://elsewhere.invalid/","tarsk_token_key":"t","tarsk_xcsrf_token":"x"})")));
    EXPECT_EQ(AppConfig::instance().tarskUrl(), sandbox->tarskBaseUrl());
    advance(3000, 100);  // the failure's toast closes

    ASSERT_TRUE(sandbox->setFault(kParse, SandboxFault::answer(200, kFrontAnswer).once()));
    capture(1);
    EXPECT_EQ(lastMessage(), frontAnswerMessage());
    const auto sent = sandbox->lastRequest(kParse);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->header("TokenKey"), sandbox->tarskTokenKey().toUtf8());
    ASSERT_TRUE(waitFor([&] { return back() != nullptr; }));
}

TEST_F(CaptureCards, WithOneCameraTheSwitchDoesNothing) {
    const std::vector<platform::SimulatedCamera> cameras =
        onlyTheCamera(platform::CameraLensDirection::back);
    ASSERT_EQ(cameras.size(), 1u);
    start(QStringLiteral("/capture_front_id"), OperatingSystem::android, {}, cameras);
    ASSERT_TRUE(waitFor([&] { return front() != nullptr; }));
    ASSERT_TRUE(answerInitChannel(HostAnswer::success(sandboxSettings())));
    ASSERT_TRUE(filmUntil([&] { return page()->camera()->isCameraInitialized(); }));
    platform::CameraController* open = page()->camera()->controller();
    click(page()->switchCameraButton());
    EXPECT_TRUE(page()->switchCameraButton()->isVisible());
    EXPECT_EQ(page()->camera()->controller(), open);
    EXPECT_TRUE(page()->camera()->isCameraInitialized());
    // The page still captures and moves on; the back screen's switch says nothing either.
    capture(1);
    ASSERT_TRUE(waitFor([&] { return back() && back()->camera()->isCameraInitialized(); }));
    click(back()->switchCameraButton());
    EXPECT_TRUE(back()->camera()->isCameraInitialized());
    EXPECT_FALSE(log.text().contains(QStringLiteral("Chosen Camera Index")));
}

}  // namespace
}  // namespace onboarding::testing
