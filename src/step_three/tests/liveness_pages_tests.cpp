// The face pages' pieces: the state model, the recording counter and the head-turn steps that
// the capture mode shares, the badge and the zoom hint, the instruction page, and the video
// upload against the sandbox.
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTemporaryDir>
#include <QVariantAnimation>

#include "apis/api_helper.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_step_indicator.h"
#include "components/liveness_head_turn_steps.h"
#include "components/liveness_recording_counter.h"
#include "helpers/navigator_helper.h"
#include "step_three/ekyc_step_three_liveness_instruction.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_recording_button.h"
#include "step_three/ekyc_step_three_zoom_in_out_anim.h"
#include "step_three/liveness_video_upload.h"
#include "step_three/tests/liveness_fixture.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

// The model starts at capture state 1 with an empty message. Each setter emits changed exactly
// once, and clearData emits one more.
TEST(LivenessNotifierTest, EverySetterStoresAndNotifiesOnce) {
    EKycStepThreeLivenessNotifier model;
    EXPECT_EQ(model.captureButtonState(), 1);
    EXPECT_TRUE(model.livenessMessage().isEmpty());
    QSignalSpy changes(&model, &ChangeNotifier::changed);
    model.setSaptureButtonState(5);
    model.setLivenessMessage(QStringLiteral("Đưa mặt vào khung hình"));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(model.captureButtonState(), 5);
    EXPECT_EQ(model.livenessMessage(), QStringLiteral("Đưa mặt vào khung hình"));
    // clearData resets both fields with a single notification, so the count goes from 2 to 3. It
    // sets the state to 0, not back to the initial 1.
    model.clearData();
    EXPECT_EQ(changes.count(), 3);
    EXPECT_EQ(model.captureButtonState(), 0);
    EXPECT_TRUE(model.livenessMessage().isEmpty());
}

TEST(LivenessRecordingCounterTest, CountsSevenToZeroAndEndsOnTheTickAfter) {
    ManualClock clock;
    QObject page;
    auto* counter = new LivenessRecordingCounter(&page);
    QSignalSpy finished(counter, &LivenessRecordingCounter::finished);
    EXPECT_EQ(counter->text(), QStringLiteral("00:07"));
    // The second start must not restart or double the ticking; the figures below would skip if it
    // did.
    counter->start();
    counter->start();  // a second start changes nothing
    QStringList shown;
    // Each whole second after start lowers the figure by one, so 00:00 is shown at 7000 ms.
    for (int second = 1; second <= 7; ++second) {
        clock.advance(Milliseconds(1000));
        shown << counter->text();
    }
    EXPECT_EQ(shown, (QStringList{"00:06", "00:05", "00:04", "00:03", "00:02", "00:01", "00:00"}));
    EXPECT_EQ(finished.count(), 0);
    // finished fires on the tick after 00:00, at 8000 ms, and not at 7999 ms. Once finished, the
    // counter stops and later time fires nothing more.
    clock.advance(Milliseconds(999));
    EXPECT_EQ(finished.count(), 0);
    clock.advance(Milliseconds(1));
    EXPECT_EQ(finished.count(), 1);  // 8 s after the start
    EXPECT_FALSE(counter->isRunning());
    clock.advance(Milliseconds(5000));
    EXPECT_EQ(finished.count(), 1);

    // reset puts the figure back to 7. A reset in the middle of a run, here at 5 after 2000 ms,
    // also stops the counting and leaves no timer pending on the manual clock.
    counter->reset();
    EXPECT_EQ(counter->seconds(), 7);
    counter->start();
    clock.advance(Milliseconds(2000));
    EXPECT_EQ(counter->seconds(), 5);
    counter->reset();
    clock.advance(Milliseconds(10000));
    EXPECT_EQ(counter->seconds(), 7);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(clock.pendingTimers(), 0);
}

// Each case feeds (valid, percent) verdicts after begin and compares the returned prompt steps and
// the final step. Each returned prompt is the step reached after the verdict before it, and the
// first is always -1.
TEST(LivenessHeadTurnStepsTest, StepsFollowTheTurnsAndThePromptLagsOneVerdict) {
    struct Case {
        const char* what;
        std::vector<std::pair<bool, double>> verdicts;
        std::vector<int> promptSteps;
        int finalStep;
    };
    // In "left then right", the steps after each verdict are 1 (facing at 0), 2 (left at -60), 1
    // (back to facing), 3 (right at 70) and 3 again. The prompts are therefore -1, 1, 2, 1, 3. A
    // right turn from facing jumps to 3, and 3 is kept whatever comes next. A magnitude of exactly
    // 50 still counts as facing. Invalid verdicts leave the step at -1, and a valid -90 from there
    // reaches 2.
    const std::vector<Case> cases = {
        {"left then right",
         {{true, 0}, {true, -60}, {true, 0}, {true, 70}, {true, 0}},
         {-1, 1, 2, 1, 3},
         3},
        {"right first skips the left", {{true, 10}, {true, 51}, {true, -80}}, {-1, 1, 3}, 3},
        {"exactly 50 is facing", {{true, -50}, {true, 50}}, {-1, 1}, 1},
        {"invalid verdicts move nothing",
         {{false, -90}, {false, 90}, {true, -90}},
         {-1, -1, -1},
         2},
        {"back from the left", {{true, -90}, {true, 0}}, {-1, 2}, 1},
    };
    for (const Case& c : cases) {
        LivenessHeadTurnSteps steps;
        steps.begin();
        std::vector<int> prompts;
        for (const auto& [valid, percent] : c.verdicts) {
            prompts.push_back(steps.onDetection(valid, percent).promptStep);
        }
        EXPECT_EQ(prompts, c.promptSteps) << c.what;
        EXPECT_EQ(steps.step(), c.finalStep) << c.what;
    }
    EXPECT_EQ(LivenessHeadTurnSteps::prompt(-1), QStringLiteral("Đưa mặt vào giữa khung hình"));
    EXPECT_EQ(LivenessHeadTurnSteps::prompt(1), QStringLiteral("Quay sang trái"));
    EXPECT_EQ(LivenessHeadTurnSteps::prompt(2), QStringLiteral("Quay sang phải"));
    EXPECT_EQ(LivenessHeadTurnSteps::prompt(3), QStringLiteral("Giữ nguyên khuôn mặt"));
    // Step 0 has no prompt text.
    EXPECT_TRUE(LivenessHeadTurnSteps::prompt(0).isEmpty());
    LivenessHeadTurnSteps facing;
    facing.begin();
    // facing reports only whether this verdict counts as facing the camera: 5 does and -70 does
    // not.
    EXPECT_TRUE(facing.onDetection(true, 5).facing);
    EXPECT_FALSE(facing.onDetection(true, -70).facing);
}

// The badge stays hidden with a zero size hint until setValues is called with true. The zoom hint
// creates its scale animation only on the first setShow(true) and then reuses it.
TEST(LivenessOverlaysTest, BadgeShowsOnlyWhileRecordingAndHintKeepsOneController) {
    QWidget screen;
    screen.setStyleSheet(QStringLiteral("background: #444;"));
    auto* badge = new EKycStepThreeRecordingButton(QStringLiteral("7"), false, &screen);
    auto* hint = new EKycStepThreeZoomInOutAnim(false, &screen);
    test_support::showOffscreen(&screen, {390, 844});
    // The hint's geometry is set after showing so that it covers the whole 390×844 screen.
    hint->setGeometry(screen.rect());
    EXPECT_FALSE(badge->isVisible());
    EXPECT_EQ(badge->sizeHint(), QSize(0, 0));
    EXPECT_EQ(hint->scaleAnimationController(), nullptr);

    badge->setValues(QStringLiteral("0"), true);
    // Once visible, the badge is placed by its own size hint, which must now be wider than 60
    // pixels to hold "00:00".
    badge->setGeometry(QRect(QPoint(220, 30), badge->sizeHint()));
    EXPECT_TRUE(badge->isVisible());
    EXPECT_EQ(badge->timeText(), QStringLiteral("00:00"));
    EXPECT_GT(badge->sizeHint().width(), 60);

    hint->setShow(true);
    QVariantAnimation* controller = hint->scaleAnimationController();
    ASSERT_NE(controller, nullptr);
    // Hiding and showing again must not add a second animation: the same controller stays, and it
    // is the only QVariantAnimation child.
    hint->setShow(false);
    hint->setShow(true);
    EXPECT_EQ(hint->scaleAnimationController(), controller);
    EXPECT_EQ(hint->findChildren<QVariantAnimation*>().size(), 1);
    // The animated scale stays between 0.7 and 1.0.
    EXPECT_GE(hint->scale(), 0.7);
    EXPECT_LE(hint->scale(), 1.0);
    test_support::settle();
    EXPECT_FALSE(
        test_support::saveScreenshot(&screen, QStringLiteral("liveness_overlays")).isEmpty());
}

TEST_F(LivenessTest, InstructionShowsItsTextsAndStartsTheRecordingPage) {
    // With the default arguments, start opens the instruction page on Android.
    start();
    auto* page = topAs<EKycStepThreeLivenessInstruction>();
    ASSERT_NE(page, nullptr);
    for (const char* text :
         {"3.3   Quay Video", "Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo",
          "1. Nhìn thẳng camera và cử động nhẹ\n2. Không đeo kính, khẩu trang "
          "để đạt kết quả tốt nhất",
          "Bắt đầu"}) {
        EXPECT_TRUE(test_support::showsText(page, QString::fromUtf8(text))) << text;
    }
    // The picture is a 300-pixel-wide animated SVG.
    EXPECT_EQ(page->picture()->width(), 300);
    EXPECT_TRUE(page->picture()->renderer()->animated());
    screenshots(QStringLiteral("instruction"));

    // The start button pushes the recording page instead of replacing the current one, so the
    // instruction stays in the stack below it.
    click(page->startButton());
    EXPECT_EQ(topName(), QStringLiteral("/step_three_liveness"));
    EXPECT_EQ(NavigatorHelper::routingHistory().back(), QStringLiteral("/step_three_liveness"));
    // The instruction stays underneath.
    EXPECT_TRUE(NavigatorHelper::contains(QStringLiteral("/step_three_liveeness_instruction")));
}

TEST_F(LivenessTest, InstructionBackArrowReturnsToTheIntroduction) {
    // Without the introduction in the history (a customer resumed past it): replaced by it.
    start();
    auto* page = topAs<EKycStepThreeLivenessInstruction>();
    ASSERT_NE(page, nullptr);
    // The first start went straight from /step_one to the instruction, so the back arrow finds no
    // /step_three in the stack and replaces the instruction with it.
    page->onBack();
    test_support::settle();
    EXPECT_EQ(topName(), QStringLiteral("/step_three"));
    EXPECT_FALSE(NavigatorHelper::contains(QStringLiteral("/step_three_liveeness_instruction")));

    // With it: every page above the introduction goes.
    NavigatorHelper::pushNamed(top(), QStringLiteral("/step_three_front_camera"));
    NavigatorHelper::pushNamed(top(), QStringLiteral("/step_three_liveeness_instruction"));
    test_support::settle();
    ASSERT_NE(topAs<EKycStepThreeLivenessInstruction>(), nullptr);
    topAs<EKycStepThreeLivenessInstruction>()->onBack();
    test_support::settle();
    EXPECT_EQ(topName(), QStringLiteral("/step_three"));
    EXPECT_EQ(NavigatorHelper::routingHistory().back(), QStringLiteral("/step_three"));
    EXPECT_FALSE(NavigatorHelper::contains(QStringLiteral("/step_three_front_camera")));
}

// An answer of the sandbox for each way a video upload can end.
TEST_F(LivenessTest, VideoUploadAcceptsOnlyASuccessAnsweredWith200) {
    start();
    // When no fault is set, the sandbox judges these bytes itself and refuses them with its own
    // invalid-video message.
    QTemporaryDir dir;
    const QString notAVideo = dir.filePath(QStringLiteral("liveness.mp4"));
    {
        QFile file(notAVideo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video at all");
    }
    const QString path = QStringLiteral("user-api/lead-auth/private/api/pid/liveness");
    // The cut-short case sends only the first 40 bytes of this body, which breaks the JSON.
    const QByteArray success =
        R"({"status":"SUCCESS","code":"LIVE-00","message":"ok","path":"","requestId":""})";
    struct Case {
        const char* what;
        std::optional<test_support::SandboxFault> fault;
        QString file;
        LivenessUploadOutcome::Kind kind;
        QString message;
    };
    // Only SUCCESS together with HTTP 200 is accepted; with 500 it is refused but keeps the body's
    // message. A body that is not JSON or is cut short gives ApiHelper::kRetryMessage. A FAIL with
    // an empty message passes the empty message on, and a dropped connection gives its own fixed
    // message. A missing file is reported as unreadable.
    const std::vector<Case> cases = {
        {"a file that is no video", std::nullopt, notAVideo, LivenessUploadOutcome::Kind::refused,
         QStringLiteral("Video không hợp lệ, vui lòng quay lại")},
        {"SUCCESS with status 500", test_support::SandboxFault::answer(500, success), notAVideo,
         LivenessUploadOutcome::Kind::refused, QStringLiteral("ok")},
        {"SUCCESS with status 200", test_support::SandboxFault::answer(200, success), notAVideo,
         LivenessUploadOutcome::Kind::accepted, QStringLiteral("ok")},
        {"a body that is no JSON", test_support::SandboxFault::notJson(), notAVideo,
         LivenessUploadOutcome::Kind::refused, ApiHelper::kRetryMessage},
        {"a body cut short", test_support::SandboxFault::answer(200, success.left(40)), notAVideo,
         LivenessUploadOutcome::Kind::refused, ApiHelper::kRetryMessage},
        {"a refusal without a message",
         test_support::SandboxFault::answer(200, R"({"status":"FAIL","message":""})"), notAVideo,
         LivenessUploadOutcome::Kind::refused, QString()},
        {"a connection dropped", test_support::SandboxFault::drop(), notAVideo,
         LivenessUploadOutcome::Kind::refused,
         QStringLiteral("Đã có lỗi xảy ra, vui lòng thử lại")},
        {"a file that is gone", std::nullopt, dir.filePath(QStringLiteral("gone.mp4")),
         LivenessUploadOutcome::Kind::unreadable, QString()},
    };
    for (const Case& c : cases) {
        // Each case either sets its own fault or clears them all, so an earlier case's fault never
        // reaches a later one.
        ASSERT_TRUE(c.fault ? sandbox->setFault(path, *c.fault) : sandbox->clearFaults());
        std::optional<LivenessUploadOutcome> outcome;
        uploadLivenessVideo(top(), c.file, [&](const LivenessUploadOutcome& o) { outcome = o; });
        // The outcome arrives asynchronously, so the loop waits for the callback before checking.
        ASSERT_TRUE(waitFor([&] { return outcome.has_value(); })) << c.what;
        EXPECT_EQ(outcome->kind, c.kind) << c.what;
        // An unreadable outcome has no message that is checked.
        if (c.kind != LivenessUploadOutcome::Kind::unreadable) {
            EXPECT_EQ(outcome->message, c.message) << c.what;
        }
    }

    // Held past the 120 s limit: the local answer "Time out", a refusal.
    ASSERT_TRUE(
        sandbox->setFault(path, test_support::SandboxFault::delayed(std::chrono::seconds(200))));
    std::optional<LivenessUploadOutcome> outcome;
    uploadLivenessVideo(top(), notAVideo, [&](const LivenessUploadOutcome& o) { outcome = o; });
    // The clock moves only after the request has reached the sandbox. It then advances 120 000 ms
    // in 10 000 ms steps, while the sandbox still holds its 200 s answer, so the local limit ends
    // the upload first.
    ASSERT_TRUE(waitFor([&] { return sandbox->lastRequest(path).has_value(); }));
    advance(120'000, 10'000);
    ASSERT_TRUE(waitFor([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->kind, LivenessUploadOutcome::Kind::refused);
    EXPECT_EQ(outcome->message, QStringLiteral("Time out"));

    // An answer for a context that has gone reaches nobody.
    ASSERT_TRUE(sandbox->setFault(
        path, test_support::SandboxFault::delayed(std::chrono::milliseconds(300))));
    // Clearing the requests means the wait below sees only this upload.
    ASSERT_TRUE(sandbox->clearRequests());
    // The context is a child of the top page and is deleted after the request has reached the
    // sandbox but before the 300 ms answer arrives.
    auto* context = new QObject(top());
    bool called = false;
    uploadLivenessVideo(context, notAVideo, [&](const LivenessUploadOutcome&) { called = true; });
    ASSERT_TRUE(waitFor([&] { return sandbox->lastRequest(path).has_value(); }));
    delete context;
    // Waiting for the answer to go out shows that the callback was skipped and that it did not
    // simply fail to arrive in time.
    ASSERT_TRUE(waitForAnswers(path));
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace onboarding::testing
