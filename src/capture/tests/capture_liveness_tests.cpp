// The capture mode's face page on the simulated front camera, judged by the engine, against the
// sandbox's Tarsk service: the tap that starts the recording, the 7 → 0 counter on the tests'
// clock, the upload's path, file name and type and the face picture on both platforms, the
// exact message, the host's answers, an unknown liveness type and the English prompts.
#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <memory>
#include <vector>

#include "app/state_models.h"
#include "capture/capture_liveness.h"
#include "capture/capture_liveness_notifier.h"
#include "capture/tests/capture_fixture.h"
#include "components/camera_page.h"
#include "components/ekyc_style.h"
#include "helpers/navigator_helper.h"
#include "helpers/private_folder.h"
#include "platform/camera/face_scenes.h"
#include "test_support/layout_check.h"
#include "test_support/road/engine_pace.h"
#include "test_support/road/prompt_trail.h"

namespace onboarding::testing {
namespace {

using platform::HostAnswer;
using platform::OperatingSystem;
using State = CaptureLivenessNotifier::State;

const QString kVerify = QStringLiteral("rest/v1/services/liveness");
const QString kParse = QStringLiteral("rest/v1/services/parse");
const QByteArray kAnswer =
    R"({"statusCode":0,"z":1,"a":{"b":2,"a":"Đ","fullName":"NGUYỄN VĂN AN"}})";

class CaptureLivenessTest : public CaptureTest {
protected:
    CaptureLivenessNotifier& model() const { return StateModels::of<CaptureLivenessNotifier>(); }
    CaptureLiveness* page() const { return topAs<CaptureLiveness>(); }
    int state() const { return model().captureButtonState(); }
    QString message() const { return page() ? page()->messageLabel()->text() : QString(); }
    QString counter() const { return page() ? page()->countdownLabel()->text() : QString(); }

    // Opens the page with the sandbox's Tarsk settings in the host's message and waits until
    // its camera films the straight face (the page opens it 600 ms after it was made).
    void open(OperatingSystem os, const QString& extra,
              std::optional<std::vector<platform::SimulatedCamera>> cameras = {}) {
        QString members =
            QStringLiteral(R"("tarsk_url":"%1","tarsk_token_key":"%2",)"
                           R"("tarsk_xcsrf_token":"%3")")
                .arg(sandbox->tarskBaseUrl(), sandbox->tarskTokenKey(), sandbox->tarskCsrfToken());
        if (!extra.isEmpty()) {
            members += QLatin1Char(',') + extra;
        }
        start(QStringLiteral("/capture_liveness"), os, members, std::move(cameras));
        cameraService->setScene(kFrontCamera, platform::straightFaceScene(portrait()));
        ASSERT_NE(page(), nullptr);
        film(700);
        ASSERT_TRUE(cameraService->isFilming(kFrontCamera));
    }
    // Moves the clock at the engine's pace (its workers judge in real time).
    void film(int milliseconds) {
        EnginePace(clock, [this] {
            return page() ? page()->handledVerdicts() : -1;
        }).run(milliseconds);
    }
    // Films until the prompt is no longer `prompt`, giving the engine's workers, which judge in
    // real time, a moment after each frame; the clock used, or -1 if `clockBudget` ran out.
    int filmUntilPromptLeaves(const QString& prompt, int clockBudget) {
        for (int passed = 40; passed <= clockBudget; passed += 40) {
            clock.advance(Milliseconds{40});
            if (QTest::qWaitFor([&] { return message() != prompt; }, 100)) {
                return passed;
            }
        }
        return -1;
    }
    bool filmUntilReady() {
        return filmUntil([&] { return state() == State::kReady; }, 15000);
    }
    // Taps record on a ready page and records the whole countdown, checking each second.
    void record() {
        ASSERT_TRUE(filmUntilReady());
        click(page()->recordControl());
        ASSERT_EQ(state(), State::kRecording);
        EXPECT_EQ(counter(), QStringLiteral("00:07"));
        for (int left = 6; left >= 0; --left) {
            film(1000);
            EXPECT_EQ(counter(), QStringLiteral("00:0%1").arg(left));
            EXPECT_EQ(state(), State::kRecording);
        }
        // The picture for the host was taken from a frontal frame while recording.
        EXPECT_FALSE(model().captureLivenessImage().isNull());
        const std::size_t before = closeCaptureCalls().size();
        film(1000);
        // Until the message went out, or the page gave up and returned to the ready prompt.
        ASSERT_TRUE(waitFor([&] {
            return closeCaptureCalls().size() > before ||
                   (state() != State::kRecording && state() != State::kProcessing);
        }));
    }

    // The model's states and prompts from followModel() on (see prompt_trail.h).
    using Shown = PromptTrail::Shown;
    void followModel() { _trail = std::make_unique<PromptTrail>(model()); }
    const std::vector<Shown>& trail() const { return _trail->seen(); }
    // Whether the page, since followModel(), returned to "not ready" with the prompt to put the
    // face into the frame, without having been ready on the way.
    bool returnedToNotReady() const {
        const auto reset = std::find(
            trail().begin(), trail().end(),
            Shown{State::kNotReady, QStringLiteral("Vui lòng đưa khuôn mặt vào khung hình")});
        return reset != trail().end() &&
               std::none_of(trail().begin(), reset,
                            [](const Shown& seen) { return seen.first == State::kReady; });
    }

private:
    std::unique_ptr<PromptTrail> _trail;
};

struct Road {
    const char* name;
    OperatingSystem os;
    const char* extra;
    QString path;  // what the video was sent to
    QString query;
    QString fileName;  // of the uploaded part
    QString type;
    QString picture;  // the face picture's file
};

class CaptureLivenessRoad : public CaptureLivenessTest,
                            public ::testing::WithParamInterface<Road> {};

TEST_P(CaptureLivenessRoad, TapRecordsSevenToZeroUploadsAndHandsTheExactMessageToTheHost) {
    const Road& road = GetParam();
    open(road.os, QString::fromLatin1(road.extra));
    EXPECT_EQ(message(), QStringLiteral("Vui lòng đưa khuôn mặt vào khung hình"));
    // A tap before the engine has accepted a face does nothing.
    click(page()->recordControl());
    EXPECT_NE(state(), State::kRecording);
    EXPECT_TRUE(eventNames().filter(QStringLiteral("VIDEO_START")).isEmpty());

    ASSERT_TRUE(filmUntilReady());
    EXPECT_EQ(message(), QStringLiteral("Vui lòng ấn nút quay"));
    if (road.os == OperatingSystem::android) {
        screenshots(QStringLiteral("capture_liveness_ready"));
    }
    // The service's answer as it stands, members out of order, inside the message.
    ASSERT_TRUE(
        sandbox->setFault(road.path, test_support::SandboxFault::answer(200, kAnswer).once()));
    record();
    EXPECT_EQ(eventNames().filter(QRegularExpression("VIDEO_START|liveness_start")),
              (QStringList{"REGISTER_eKYC_VIDEO_START", "reg_ekyc_liveness_start"}));
    ASSERT_EQ(closeCaptureCalls().size(), 1u) << toasts.join(" | ").toStdString();
    EXPECT_EQ(state(), State::kProcessing);
    EXPECT_EQ(message(), QStringLiteral("Đang xử lý video"));
    if (road.os == OperatingSystem::android) {
        screenshots(QStringLiteral("capture_liveness_processing"));
    }

    const auto sent = sandbox->lastRequest(road.path);
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(sent->query, road.query);
    EXPECT_EQ(sent->header("TokenKey"), sandbox->tarskTokenKey().toUtf8());
    ASSERT_EQ(sent->parts.size(), 1);
    EXPECT_EQ(sent->parts[0].name, QStringLiteral("video"));
    EXPECT_EQ(sent->parts[0].fileName, road.fileName);
    EXPECT_EQ(sent->parts[0].contentType, road.type);

    const QString text = closeCaptureCalls().back().argument.toText();
    const QString video =
        QJsonDocument::fromJson(text.toUtf8()).object()["liveness"].toObject()["video"].toString();
    EXPECT_FALSE(video.isEmpty());
    const QString picture = PrivateFolder::file(road.picture);
    EXPECT_EQ(text, QStringLiteral(R"({"capture":{"front":"","back":""},)"
                                   R"("screen_id":"/capture_liveness",)"
                                   R"("liveness":{"video":"%1","image":"%2"},)"
                                   R"("data":{"front":null,"back":null,"liveness":)"
                                   R"({"statusCode":0,"z":1,"a":{"b":2,"a":"Đ",)"
                                   R"("fullName":"NGUYỄN VĂN AN"}}}})")
                        .arg(video, picture));
    const QImage written(picture);
    ASSERT_FALSE(written.isNull());
    if (road.os == OperatingSystem::android) {
        // The baked picture is the plain one turned half a turn.
        const QImage plain(PrivateFolder::file(QStringLiteral("/liveness.jpg")));
        ASSERT_EQ(plain.size(), written.size());
        const QPoint corner(2, 2);
        const QPoint opposite(plain.width() - 3, plain.height() - 3);
        EXPECT_LT(qAbs(qGray(plain.pixel(corner)) - qGray(written.pixel(opposite))), 24);
    }

    // The host's "true" releases the camera and returns to the waiting screen, without a
    // dismissal.
    EXPECT_TRUE(answerLastMessage(HostAnswer::success("true")));
    ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/"); }));
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
    EXPECT_EQ(bridge.dismissCount(), 0);
    const QString logged = log.text();
    EXPECT_FALSE(logged.contains(sandbox->tarskTokenKey()));
    EXPECT_FALSE(logged.contains(sandbox->tarskCsrfToken()));
    // The message as the host received it, with the customer's name masked.
    const qsizetype shown = log.lines().indexOf(QStringLiteral("===> Response JSON String"));
    ASSERT_GE(shown, 0);
    EXPECT_TRUE(log.lines().value(shown + 1).contains(R"("fullName":"***")"))
        << log.lines().value(shown + 1).toStdString();
    EXPECT_FALSE(logged.contains(QStringLiteral("NGUYỄN VĂN AN")));
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, CaptureLivenessRoad,
    ::testing::Values(Road{"android_open_card", OperatingSystem::android,
                           R"("liveness_type":"OPEN_CARD")", kVerify,
                           QStringLiteral("action=verify"), QStringLiteral("liveness.mp4"),
                           QStringLiteral("file/mp4"), QStringLiteral("/liveness_baked.jpg")},
                      Road{"ios_register_face_id", OperatingSystem::ios,
                           R"("liveness_type":"UPDATE_REGISTER_FACE_ID","faceIdType":"CCCD 12&x")",
                           kParse,
                           QStringLiteral("parseType=RegisterFaceId&faceIdType=CCCD%2012%26x"),
                           QStringLiteral("livenss.mov"), QStringLiteral("file/mov"),
                           QStringLiteral("/liveness.jpg")}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureLivenessTest, HostAnswersFalseRetriesAfterThreeHundredMsOthersChangeNothing) {
    open(OperatingSystem::android, R"("liveness_type":"OPEN_CARD")");
    record();
    ASSERT_EQ(closeCaptureCalls().size(), 1u);
    followModel();
    EXPECT_TRUE(answerLastMessage(HostAnswer::success(QStringLiteral("false"))));
    EXPECT_EQ(state(), State::kProcessing);
    clock.advance(Milliseconds{590});
    QApplication::processEvents();
    EXPECT_TRUE(std::all_of(trail().begin(), trail().end(), [](const Shown& seen) {
        return seen.first == State::kProcessing;
    })) << "the retry waits 300 ms, then its reset 300 ms";
    clock.advance(Milliseconds{20});
    QApplication::processEvents();
    EXPECT_TRUE(returnedToNotReady());
    EXPECT_EQ(counter(), QStringLiteral("00:07"));
    EXPECT_TRUE(cameraService->isFilming(kFrontCamera));

    // The customer records again; this time the host answers neither "true" nor "false" (a
    // boolean true is no "true"): the page stays as it is.
    record();
    ASSERT_EQ(closeCaptureCalls().size(), 2u);
    EXPECT_TRUE(answerLastMessage(HostAnswer::success(true)));
    film(1000);
    EXPECT_EQ(state(), State::kProcessing);
    EXPECT_EQ(topName(), QStringLiteral("/capture_liveness"));
    EXPECT_TRUE(cameraService->isFilming(kFrontCamera));
    // Its close control still leads out, once.
    click(page()->closeControl());
    ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/"); }));
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
    EXPECT_EQ(bridge.dismissCount(), 1);
}

TEST_F(CaptureLivenessTest, UnknownLivenessTypeUploadsNothingAndReportsTheErrorToTheHost) {
    open(OperatingSystem::android, R"("liveness_type":"SOMETHING_ELSE")");
    record();
    ASSERT_EQ(closeCaptureCalls().size(), 1u);
    EXPECT_FALSE(sandbox->lastRequest(kVerify).has_value());
    EXPECT_FALSE(sandbox->lastRequest(kParse).has_value());
    const QJsonObject sent =
        QJsonDocument::fromJson(closeCaptureCalls().back().argument.toText().toUtf8()).object();
    EXPECT_EQ(sent["data"].toObject()["liveness"].toObject()["statusCode"].toInt(), -3);
}

TEST_F(CaptureLivenessTest, ACameraSwitchWhileRecordingDropsThatRecording) {
    open(OperatingSystem::android, R"("liveness_type":"OPEN_CARD")");
    ASSERT_TRUE(filmUntilReady());
    click(page()->recordControl());
    ASSERT_EQ(state(), State::kRecording);
    film(2000);
    click(page()->switchCameraButton());
    // The attempt starts over. A verdict the engine was still working out on the released
    // camera's last frame may already have come back, so "ready" is as right as "not ready".
    EXPECT_NE(state(), State::kRecording);
    EXPECT_EQ(counter(), QStringLiteral("00:07"));
    EXPECT_TRUE(message() == QStringLiteral("Vui lòng đưa khuôn mặt vào khung hình") ||
                message() == QStringLiteral("Vui lòng ấn nút quay"))
        << message().toStdString();
    film(9000);
    EXPECT_TRUE(closeCaptureCalls().empty());
    EXPECT_FALSE(sandbox->lastRequest(kVerify).has_value());
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
    EXPECT_TRUE(cameraService->isFilming(QStringLiteral("simulated-back")));
}

TEST_F(CaptureLivenessTest, EnglishPromptsFollowTheHostsLanguage) {
    open(OperatingSystem::android, R"("liveness_type":"OPEN_CARD","language":"en")");
    EXPECT_EQ(message(), QStringLiteral("Please put your face into the frame"));
    ASSERT_TRUE(filmUntilReady());
    EXPECT_EQ(message(), QStringLiteral("Please click the button to record"));
    click(page()->recordControl());
    ASSERT_EQ(state(), State::kRecording);
    // During the recording the prompts ask for the head turn, once a second at most.
    const int filmed =
        filmUntilPromptLeaves(QStringLiteral("Please click the button to record"), 3000);
    ASSERT_GE(filmed, 0) << message().toStdString();
    const QString turning = message();
    EXPECT_TRUE(turning == QStringLiteral("Please keep your face inside the frame") ||
                turning == QStringLiteral("Please turn your face to the left"))
        << turning.toStdString();
    screenshots(QStringLiteral("capture_liveness_recording_en"));
    film(8000 - filmed);
    ASSERT_TRUE(waitFor([&] { return !closeCaptureCalls().empty(); }));
    EXPECT_EQ(message(), QStringLiteral("Processing video"));
}

// On short and tall phones the face frame's oval stays around the face window that the engine
// judges, below the message bubble and clear of the countdown and the record control (the
// picture drawn as wide as a short screen reached past both; shrunk to the screen, its oval hid
// under the bubble); the close control's row is 16 high and its tap area stands out of it.
TEST_F(CaptureLivenessTest,
       OnEveryPhoneScreenTheOvalSurroundsTheFaceWindowBetweenBubbleAndCountdown) {
    open(OperatingSystem::android, R"("liveness_type":"OPEN_CARD")");
    const QSizeF picture(
        QImageReader(ekyc_style::assetPath(QStringLiteral("./assets/images/liveness_face_bg.png")))
            .size());
    ASSERT_FALSE(picture.isEmpty());
    const QRectF ovalInPicture = CaptureLiveness::kOvalInPicture;
    for (const QSize screen :
         {QSize(320, 568), QSize(375, 667), QSize(390, 844), QSize(320, 844), QSize(430, 932)}) {
        SCOPED_TRACE(
            QStringLiteral("%1 x %2").arg(screen.width()).arg(screen.height()).toStdString());
        module->view()->resize(screen);
        test_support::settle();
        ASSERT_EQ(page()->size(), screen);
        const QRectF frame = page()->faceFrame(picture);
        const QRectF oval(frame.x() + ovalInPicture.x() * frame.width(),
                          frame.y() + ovalInPicture.y() * frame.height(),
                          ovalInPicture.width() * frame.width(),
                          ovalInPicture.height() * frame.height());
        ASSERT_TRUE(page()->sdkConfig());
        const verification_engine::MaskView& window = page()->sdkConfig()->maskView;
        const double windowMiddle = window.y + window.height / 2.0;
        EXPECT_LT(oval.top(), windowMiddle);
        EXPECT_GT(oval.bottom(), windowMiddle);
        EXPECT_NEAR(oval.center().x(), screen.width() / 2.0, 1);
        const QWidget* bubble = page()->messageLabel()->parentWidget();
        EXPECT_EQ(bubble->mapTo(page(), QPoint(0, 0)).y(), 68 + 16 + 4);
        EXPECT_GT(oval.top(), bubble->mapTo(page(), QPoint(0, bubble->height())).y());
        EXPECT_LT(oval.bottom(), page()->countdownLabel()->mapTo(page(), QPoint(0, 0)).y());
        const QRect close(page()->closeControl()->mapTo(page(), QPoint(0, 0)),
                          page()->closeControl()->size());
        EXPECT_EQ(close.size(), QSize(60, 60));
        EXPECT_EQ(close.top() + close.height() / 2, 68 + 8);
        EXPECT_TRUE(page()->closeControl()->isVisible());
        EXPECT_EQ(test_support::layoutFaults(module->view()).join(QLatin1Char('\n')).toStdString(),
                  "");
    }
    // A phone of the picture's own proportions shows it as it is, across the whole screen.
    module->view()->resize(390, 844);
    test_support::settle();
    EXPECT_EQ(page()->faceFrame(picture), QRectF(0, 0, 390, 844));
    // A window shorter than the two insets leaves the engine an empty face window, not one of
    // negative height.
    module->view()->resize(390, 300);
    test_support::settle();
    EXPECT_EQ(page()->sdkConfig()->maskView.height, 0);
    EXPECT_EQ(page()->sdkConfig()->maskView.width, 390);
}

TEST_F(CaptureLivenessTest, AttemptsThatCannotFinishReturnToAStateThatCanRecord) {
    struct Case {
        const char* name;
        std::function<void()> arrange;  // before the recording
        bool hostFails;
        QString toast;
    };
    const std::vector<Case> cases = {
        // A face turned aside all along is ready to record but never frontal.
        {"no frontal face",
         [this] {
             cameraService->setScene(
                 kFrontCamera, platform::faceTurnedLeftScene(portrait(), OperatingSystem::android));
         },
         false, QStringLiteral("Vui lòng để chính giữa khuôn mặt")},
        {"answer not json",
         [] {
             ASSERT_TRUE(sandbox->setFault(kVerify, test_support::SandboxFault::notJson().once()));
         },
         false, QStringLiteral("Không đọc được kết quả của dịch vụ")},
        {"host channel fails", [] {}, true, QStringLiteral("Không gửi được kết quả cho ứng dụng")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bridge.clearCalls();
        open(OperatingSystem::android, R"("liveness_type":"OPEN_CARD")");
        c.arrange();
        ASSERT_TRUE(filmUntilReady());
        click(page()->recordControl());
        ASSERT_EQ(state(), State::kRecording);
        followModel();
        film(8000);
        if (c.hostFails) {
            ASSERT_TRUE(waitFor([&] { return closeCaptureCalls().size() == 1; }));
            EXPECT_TRUE(answerLastMessage(HostAnswer::error("E", "no handler")));
        }
        ASSERT_TRUE(waitFor([&] { return toasts.contains(c.toast); }))
            << toasts.join(" | ").toStdString();
        EXPECT_EQ(closeCaptureCalls().size(), c.hostFails ? 1u : 0u);
        EXPECT_TRUE(returnedToNotReady());
        EXPECT_EQ(counter(), QStringLiteral("00:07"));
        // The customer can record again.
        cameraService->setScene(kFrontCamera, platform::straightFaceScene(portrait()));
        ASSERT_TRUE(filmUntilReady());
        click(page()->recordControl());
        EXPECT_EQ(state(), State::kRecording);
    }
}

TEST_F(CaptureLivenessTest, ARecordingThatCannotStartWaitsForTheNextTap) {
    open(OperatingSystem::android, R"("liveness_type":"OPEN_CARD")");
    platform::SimulatedScene broken = platform::straightFaceScene(portrait());
    broken.recordingError = QStringLiteral("Encoder busy");
    cameraService->setScene(kFrontCamera, broken);
    ASSERT_TRUE(filmUntilReady());
    click(page()->recordControl());
    const QString notRecorded = QStringLiteral("Lỗi, không quay được video");
    ASSERT_TRUE(waitFor([&] { return everyToast.contains(notRecorded); }));
    // Said once; nothing starts by itself while the face stays valid.
    film(6000);
    EXPECT_EQ(everyToast.count(notRecorded), 1);
    EXPECT_EQ(state(), State::kReady);
    EXPECT_EQ(counter(), QStringLiteral("00:07"));
    EXPECT_TRUE(eventNames().filter(QStringLiteral("VIDEO_START")).isEmpty());
    // Each tap tries again.
    advance(3000, 100);  // the toast closes
    click(page()->recordControl());
    ASSERT_TRUE(waitFor([&] { return everyToast.count(notRecorded) == 2; }))
        << everyToast.join(" | ").toStdString();
}

TEST_F(CaptureLivenessTest, WithOneCameraTheSwitchLeavesTheRecordingAlone) {
    const std::vector<platform::SimulatedCamera> cameras =
        onlyTheCamera(platform::CameraLensDirection::front);
    ASSERT_EQ(cameras.size(), 1u);
    open(OperatingSystem::android, R"("liveness_type":"OPEN_CARD")", cameras);
    ASSERT_TRUE(filmUntilReady());
    click(page()->recordControl());
    ASSERT_EQ(state(), State::kRecording);
    film(2000);
    const QString before = counter();
    platform::CameraController* recording = page()->camera()->controller();
    click(page()->switchCameraButton());
    EXPECT_EQ(page()->camera()->controller(), recording);
    EXPECT_EQ(state(), State::kRecording);
    EXPECT_EQ(counter(), before);
    // The recording runs to its end and goes to the host.
    film(7000);
    ASSERT_TRUE(waitFor([&] { return closeCaptureCalls().size() == 1; }))
        << toasts.join(" | ").toStdString();
    EXPECT_EQ(state(), State::kProcessing);
}

TEST_F(CaptureLivenessTest, IosCloseAnswersAllLeadToTheWaitingScreen) {
    struct Case {
        const char* name;
        HostAnswer answer;
        int dismissals;
    };
    const std::vector<Case> cases = {
        {"true", HostAnswer::success("true"), 1},
        {"false", HostAnswer::success("false"), 0},
        {"error", HostAnswer::error("E", "no"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(OperatingSystem::ios, R"("liveness_type":"OPEN_CARD")");
        const int dismissed = bridge.dismissCount();
        click(page()->closeControl());
        EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
        EXPECT_EQ(topName(), QStringLiteral("/capture_liveness"));
        ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"), c.answer));
        QApplication::processEvents();
        EXPECT_EQ(topName(), QStringLiteral("/"));
        EXPECT_EQ(bridge.dismissCount() - dismissed, c.dismissals);
    }
}

// On iOS the page stays until the host answers "close": a video of the attempt the customer left,
// whether its upload has yet to start or is running, hands nothing to the host.
TEST_F(CaptureLivenessTest, AVideoOfAnAttemptTheCustomerLeftIsNotHandedToTheHost) {
    for (const bool uploadRunning : {false, true}) {
        SCOPED_TRACE(uploadRunning ? "while the upload runs" : "before the upload starts");
        bridge.clearCalls();
        open(OperatingSystem::ios, R"("liveness_type":"OPEN_CARD")");
        ASSERT_TRUE(sandbox->setFault(
            kVerify, test_support::SandboxFault::delayed(std::chrono::seconds(3)).once()));
        const auto sentBefore = sandbox->requests(kVerify).size();
        // The close control, as soon as the page processes the video.
        QObject context;
        bool left = false;
        QObject::connect(&model(), &ChangeNotifier::changed, &context, [&] {
            if (!uploadRunning && !left && state() == State::kProcessing) {
                left = true;
                page()->onBackPressed();
            }
        });
        ASSERT_TRUE(filmUntilReady());
        click(page()->recordControl());
        film(8000);
        if (uploadRunning) {
            ASSERT_TRUE(waitFor([&] { return sandbox->requests(kVerify).size() > sentBefore; }));
            click(page()->closeControl());
            ASSERT_TRUE(waitForAnswers(kVerify, int(sentBefore) + 1));
        } else {
            ASSERT_TRUE(waitFor([&] { return left; }));
            // The video would have gone out by now.
            EXPECT_FALSE(
                waitFor([&] { return sandbox->requests(kVerify).size() > sentBefore; }, 3000));
        }
        test_support::settle();
        EXPECT_EQ(sandbox->requests(kVerify).size(), sentBefore + (uploadRunning ? 1 : 0));
        EXPECT_TRUE(closeCaptureCalls().empty());
        EXPECT_EQ(topName(), QStringLiteral("/capture_liveness"));
        ASSERT_TRUE(bridge.answerNext(QStringLiteral("close"), HostAnswer::success("false")));
        QApplication::processEvents();
        EXPECT_EQ(topName(), QStringLiteral("/"));
        EXPECT_TRUE(closeCaptureCalls().empty());
    }
}

TEST_F(CaptureLivenessTest, AHostThatDeletesTheViewOrTheModuleAsItDismissesThemIsLeftAlone) {
    for (const OnDismiss host : {OnDismiss::deletesTheView, OnDismiss::deletesTheModule}) {
        for (const OperatingSystem os : {OperatingSystem::android, OperatingSystem::ios}) {
            SCOPED_TRACE(::testing::Message()
                         << (os == OperatingSystem::ios ? "iOS" : "Android")
                         << ", the host deletes "
                         << (host == OnDismiss::deletesTheView ? "the view" : "the module"));
            bridge.clearCalls();
            open(os, R"("liveness_type":"OPEN_CARD")");
            ASSERT_NO_FATAL_FAILURE(closeWhileTheHost(host, os, page()->closeControl(),
                                                      QStringLiteral("/capture_liveness")));
            EXPECT_EQ(NavigatorHelper::routingHistory(), QStringList{"/capture_liveness"});
            EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
        }
    }
}

// A host may delete the module's view, or end the whole module, inside any call the module
// makes to it: the two events that say a recording has started, and the result's hand-over,
// which for an unknown liveness type comes as soon as the camera has stopped recording.
TEST_F(CaptureLivenessTest,
       AHostThatDeletesTheViewOrTheModuleInsideACallOfTheRecordingIsLeftAlone) {
    struct Case {
        const char* call;
        const char* livenessType;
        bool deletesTheModule;
    };
    const Case cases[] = {
        {"REGISTER_eKYC_VIDEO_START", "OPEN_CARD", true},
        {"close_capture", "SOMETHING_ELSE", true},
        {"close_capture", "SOMETHING_ELSE", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.call << " with " << c.livenessType << ", the host deletes "
                     << (c.deletesTheModule ? "the module" : "the view"));
        bridge.clearCalls();
        open(OperatingSystem::android,
             QStringLiteral(R"("liveness_type":"%1")").arg(QLatin1String(c.livenessType)));
        hostEndsInsideCall(QString::fromLatin1(c.call), c.deletesTheModule);
        ASSERT_TRUE(filmUntilReady());
        click(page()->recordControl());
        film(8000);
        ASSERT_TRUE(waitFor([&] { return hostEnded; }));
        test_support::settle();
        bridge.setOnCall({});
        EXPECT_EQ(module == nullptr, c.deletesTheModule);
        EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
        // Nothing went on after the call: no video sent, no result after the events.
        EXPECT_FALSE(sandbox->lastRequest(kVerify).has_value());
        EXPECT_EQ(closeCaptureCalls().size(),
                  QLatin1String(c.call) == QLatin1String("close_capture") ? 1u : 0u);
    }
}

}  // namespace
}  // namespace onboarding::testing
