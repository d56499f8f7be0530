// The recording page on the simulated front camera, judged by the engine, against the sandbox:
// the whole road to step four on both platforms, refusals, faces lost and cameras switched
// during the countdown, the head-turn prompts, leaving during an upload, and the return from
// step four. The clock is the tests' own; the engine and the network answer in real time.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "apis/api_helper.h"
#include "app/state_models.h"
#include "components/camera_page.h"
#include "components/ekyc_button_action.h"
#include "helpers/navigator_helper.h"
#include "platform/camera/face_scenes.h"
#include "platform/camera/tests/video_probe.h"
#include "step_three/ekyc_step_three_liveness.h"
#include "step_three/ekyc_step_three_liveness_instruction.h"
#include "step_three/ekyc_step_three_liveness_notifier.h"
#include "step_three/ekyc_step_three_recording_button.h"
#include "step_three/ekyc_step_three_zoom_in_out_anim.h"
#include "step_three/tests/liveness_fixture.h"
#include "test_support/road/engine_pace.h"
#include "test_support/road/prompt_trail.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

using State = EKycStepThreeLivenessNotifier;
using platform::OperatingSystem;

const QString kLivenessPath = QStringLiteral("user-api/lead-auth/private/api/pid/liveness");

class LivenessRecordingTest : public LivenessTest {
protected:
    EKycStepThreeLivenessNotifier& model() const {
        return StateModels::of<EKycStepThreeLivenessNotifier>();
    }
    EKycStepThreeLiveness* page() const { return topAs<EKycStepThreeLiveness>(); }
    int state() const { return model().captureButtonState(); }

    // The instruction, "Bắt đầu", and the recording page with its camera open on the front
    // camera filming the straight face.
    EKycStepThreeLiveness* openRecordingPage(OperatingSystem os = OperatingSystem::android) {
        start(os);
        cameraService->setScene(kFrontCamera, platform::straightFaceScene(portrait()));
        auto* instruction = topAs<EKycStepThreeLivenessInstruction>();
        EXPECT_NE(instruction, nullptr);
        if (!instruction) {
            return nullptr;
        }
        click(instruction->startButton());
        EXPECT_TRUE(runUntil([&] { return page() && page()->isCameraInitialized(); }, 2000));
        return page();
    }

    // Moves the clock 100 ms at a time, letting the camera, the engine's workers and the
    // network answer in between, until the condition holds or `clockBudget` has passed.
    bool runUntil(const std::function<bool()>& done, int clockBudget) {
        return judgeFramesUntil(
            clock, [this] { return page(); }, done, clockBudget);
    }
    // The clock at the pace of the page's verdicts.
    EnginePace enginePace() {
        return EnginePace(clock, [this] {
            const EKycStepThreeLiveness* shown = page();
            return shown ? shown->handledVerdicts() : -1;
        });
    }
    // Until the first accepting verdict has started the countdown.
    bool untilCountdown() {
        return runUntil([&] { return state() == State::kStartCountdown; }, 6000);
    }
    // Through the countdown (3, 2, 1, 0) into the recording, at the engine's pace: a verdict on
    // a frame filmed before the recording (a face the test has taken away since, say) has come
    // in before the recording starts, where it would count as a head turn.
    void countDownToRecording() {
        EnginePace pace = enginePace();
        for (int figure : {2, 1, 0}) {
            pace.run(1000);
            test_support::settle();
            EXPECT_EQ(page()->startCountdownSeconds(), figure);
        }
        pace.run(1000);
        test_support::settle();
        ASSERT_TRUE(waitFor([&] { return state() == State::kRecording; }));
    }
    // Records the 8 s and waits for the upload's outcome to leave state 4.
    void recordAndUpload() {
        for (int second = 6; second >= 0; --second) {
            advance(1000, 100);
            EXPECT_EQ(page()->countdownSeconds(), second);
        }
        advance(1000, 100);
        ASSERT_TRUE(waitFor([&] { return state() != State::kRecording; }));
    }
    // The duration of the video the sandbox received last.
    double uploadedSeconds() const {
        const auto request = sandbox->lastRequest(kLivenessPath);
        if (!request || request->parts.isEmpty()) {
            return 0;
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("uploaded"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            return 0;
        }
        file.write(request->parts.front().content);
        file.close();
        return camera_test::probeVideo(path).seconds;
    }
    // Presses an action of the dialog with that key.
    void press(const QString& key, const QString& action) {
        QWidget* box = dialog(key);
        ASSERT_NE(box, nullptr) << key.toStdString();
        for (auto* button : box->findChildren<QAbstractButton*>()) {
            if (button->text() == action) {
                click(button);
                return;
            }
        }
        FAIL() << "no action " << action.toStdString();
    }
};

class LivenessRoadTest : public LivenessRecordingTest,
                         public ::testing::WithParamInterface<OperatingSystem> {};

TEST_P(LivenessRoadTest, AcceptedVideoOfEightSecondsOpensStepFour) {
    const bool ios = GetParam() == OperatingSystem::ios;
    ASSERT_NE(openRecordingPage(GetParam()), nullptr);
    EXPECT_EQ(state(), State::kWaitingForFace);
    EXPECT_EQ(model().livenessMessage(), QStringLiteral("Đưa mặt vào khung hình"));
    // The preview shows the front camera, and the engine judges that camera's frames.
    ASSERT_TRUE(page()->selectedCamera());
    EXPECT_EQ(page()->selectedCamera()->lensDirection, platform::CameraLensDirection::front);
    EXPECT_EQ(page()->engineCamera(), *page()->selectedCamera());
    if (!ios) {
        screenshots(QStringLiteral("state1_waiting"));
    }

    ASSERT_TRUE(untilCountdown());
    EXPECT_EQ(model().livenessMessage(),
              QStringLiteral("Video sẽ tự động bắt đầu, vui lòng giữ nguyên khuôn mặt"));
    EXPECT_TRUE(page()->startCountdownFigure()->isVisible());
    EXPECT_EQ(page()->startCountdownFigure()->text(), QStringLiteral("3"));
    EXPECT_GE(eventsNamed(QStringLiteral("REGISTER_eKYC_OCR_CMND_BACK_precheck_fail")), 1);
    if (!ios) {
        screenshots(QStringLiteral("state5_countdown"));
        // State 6 lasts only while the recording starts: taken as it is entered.
        auto taken = std::make_shared<bool>(false);
        QObject::connect(&model(), &ChangeNotifier::changed, page(), [this, taken] {
            if (state() == State::kStartingRecording && !*taken) {
                *taken = true;
                screenshots(QStringLiteral("state6_starting"));
            }
        });
    }
    countDownToRecording();
    EXPECT_EQ(eventNames().filter(QRegularExpression("VIDEO|liveness_start")),
              (QStringList{"REGISTER_eKYC_VIDEO_START", "reg_ekyc_liveness_start"}));
    EXPECT_TRUE(page()->recordingBadge()->isVisible());
    EXPECT_EQ(page()->recordingBadge()->timeText(), QStringLiteral("00:07"));
    EXPECT_FALSE(page()->closeControl()->isVisible());
    EXPECT_FALSE(page()->switchControl()->isVisible());
    EXPECT_FALSE(page()->zoomHint()->isShow());
    if (!ios) {
        screenshots(QStringLiteral("state2_recording"));
    }

    ASSERT_TRUE(sandbox->setFault(
        kLivenessPath, test_support::SandboxFault::delayed(std::chrono::milliseconds(400)).once()));
    recordAndUpload();
    EXPECT_EQ(state(), State::kUploading);
    EXPECT_EQ(model().livenessMessage(), QStringLiteral("Đang xử lý video"));
    if (!ios) {
        screenshots(QStringLiteral("state4_uploading"));
    }
    ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/step_four_point_one"); }));
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_VIDEO")), 1);
    EXPECT_EQ(model().livenessMessage(), QStringLiteral("Thành công"));
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));

    const auto request = sandbox->lastRequest(kLivenessPath);
    ASSERT_TRUE(request);
    ASSERT_EQ(request->parts.size(), 1);
    EXPECT_EQ(request->parts.front().name, QStringLiteral("file"));
    EXPECT_EQ(request->parts.front().fileName,
              ios ? QStringLiteral("livenss.mov") : QStringLiteral("liveness.mp4"));
    EXPECT_EQ(request->parts.front().contentType,
              ios ? QStringLiteral("file/video/quicktime") : QStringLiteral("file/video/mp4"));
    EXPECT_NEAR(uploadedSeconds(), 8.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Platforms, LivenessRoadTest,
                         ::testing::Values(OperatingSystem::android, OperatingSystem::ios),
                         [](const auto& info) {
                             return info.param == OperatingSystem::ios ? "ios" : "android";
                         });

TEST_F(LivenessRecordingTest, ReturnFromStepFourGivesAFreshFullRecording) {
    ASSERT_NE(openRecordingPage(), nullptr);
    ASSERT_TRUE(untilCountdown());
    countDownToRecording();
    recordAndUpload();
    EKycStepThreeLiveness* recording = page();
    ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/step_four_point_one"); }));
    const QString firstVideo = recording->videoPath();

    NavigatorHelper::pop(top());
    test_support::settle();
    ASSERT_NE(page(), nullptr);
    ASSERT_TRUE(runUntil([&] { return page()->isCameraInitialized(); }, 2000));
    EXPECT_EQ(state(), State::kWaitingForFace);
    EXPECT_EQ(model().livenessMessage(), QStringLiteral("Đưa mặt vào khung hình"));
    EXPECT_EQ(page()->startCountdownSeconds(), 3);
    EXPECT_EQ(page()->countdownSeconds(), 7);

    ASSERT_TRUE(untilCountdown());
    countDownToRecording();
    recordAndUpload();
    ASSERT_TRUE(waitFor([&] { return topName() == QStringLiteral("/step_four_point_one"); }));
    EXPECT_NEAR(uploadedSeconds(), 8.0, 0.5);
    // The first video went when the second replaced it.
    EXPECT_FALSE(firstVideo.isEmpty());
    EXPECT_FALSE(QFile::exists(firstVideo));
}

TEST_F(LivenessRecordingTest, ThirdRefusalShowsBothDialogsAndSkipLeaves) {
    const auto refusal = test_support::SandboxFault::answer(
        200, R"({"status":"FAIL","code":"LIVE-02","message":"","path":"","requestId":""})");
    // A refusal without a message tells of the face; an answer that is no JSON, of a failure.
    const std::pair<test_support::SandboxFault, QString> answers[] = {
        {refusal, EKycStepThreeLiveness::kDefaultVideoError},
        {test_support::SandboxFault::notJson(), ApiHelper::kRetryMessage},
        {refusal, EKycStepThreeLiveness::kDefaultVideoError},
    };
    ASSERT_NE(openRecordingPage(), nullptr);
    const QStringList history = NavigatorHelper::routingHistory();
    QStringList videos;
    for (int attempt = 1; attempt <= 3; ++attempt) {
        const auto& [answer, shown] = answers[attempt - 1];
        ASSERT_TRUE(sandbox->setFault(kLivenessPath, answer));
        ASSERT_TRUE(untilCountdown()) << attempt;
        countDownToRecording();
        recordAndUpload();
        ASSERT_TRUE(waitFor([&] { return dialog(QStringLiteral("alert_dialog_video_error")); }));
        EXPECT_EQ(state(), State::kAttemptFailed);
        EXPECT_EQ(page()->livenessErrorCount(), attempt);
        EXPECT_TRUE(
            test_support::showsText(dialog(QStringLiteral("alert_dialog_video_error")), shown))
            << attempt;
        videos << page()->videoPath();
        if (attempt < 3) {
            EXPECT_EQ(dialog(QStringLiteral("alert_dialog_liveness")), nullptr);
            // The camera still films the face: the first verdict after the reset may start the
            // countdown within the same step of the clock, so the reset is read from the trail.
            const PromptTrail states(model());
            press(QStringLiteral("alert_dialog_video_error"), QStringLiteral("Thử lại"));
            EXPECT_EQ(NavigatorHelper::routingHistory(), history);
            ASSERT_TRUE(runUntil(
                [&] {
                    return states.contains(
                        {State::kWaitingForFace, QStringLiteral("Đưa mặt vào khung hình")});
                },
                1000))
                << attempt;
        }
    }
    EXPECT_EQ(eventNames().filter(QRegularExpression("VIDEO")),
              (QStringList{"REGISTER_eKYC_VIDEO_START", "REGISTER_eKYC_VIDEO_RETRY",
                           "REGISTER_eKYC_VIDEO_RETRY"}));
    ASSERT_NE(dialog(QStringLiteral("alert_dialog_liveness")), nullptr);
    EXPECT_TRUE(test_support::showsText(dialog(QStringLiteral("alert_dialog_liveness")),
                                        EKycStepThreeLiveness::kTooManyAttempts));
    screenshots(QStringLiteral("state0_refused_three_times"));
    // Each new video replaced the one before.
    EXPECT_FALSE(QFile::exists(videos[0]));
    EXPECT_FALSE(QFile::exists(videos[1]));
    EXPECT_TRUE(QFile::exists(videos[2]));

    // A tap outside does not close them.
    test_support::click(dialog(QStringLiteral("alert_dialog_video_error")), QPoint(5, 5));
    test_support::settle();
    EXPECT_NE(dialog(QStringLiteral("alert_dialog_video_error")), nullptr);

    press(QStringLiteral("alert_dialog_video_error"), QStringLiteral("Bỏ qua"));
    EXPECT_EQ(dialog(QStringLiteral("alert_dialog_video_error")), nullptr);
    EXPECT_EQ(dialog(QStringLiteral("alert_dialog_liveness")), nullptr);
    EXPECT_EQ(topName(), QStringLiteral("/step_three_liveeness_instruction"));
    EXPECT_EQ(NavigatorHelper::routingHistory().back(),
              QStringLiteral("/step_three_liveeness_instruction"));
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
    // The page went and took its last video with it.
    EXPECT_FALSE(QFile::exists(videos[2]));
}

TEST_F(LivenessRecordingTest, TooManyAttemptsCloseLeadsToStepOne) {
    ASSERT_TRUE(sandbox->setFault(
        kLivenessPath,
        test_support::SandboxFault::answer(
            200, R"({"status":"FAIL","code":"LIVE-02","message":"Khuôn mặt không khớp"})")));
    ASSERT_NE(openRecordingPage(), nullptr);
    for (int attempt = 1; attempt <= 3; ++attempt) {
        ASSERT_TRUE(untilCountdown()) << attempt;
        countDownToRecording();
        recordAndUpload();
        ASSERT_TRUE(waitFor([&] { return dialog(QStringLiteral("alert_dialog_video_error")); }));
        EXPECT_TRUE(test_support::showsText(dialog(QStringLiteral("alert_dialog_video_error")),
                                            QStringLiteral("Khuôn mặt không khớp")));
        press(QStringLiteral("alert_dialog_video_error"), QStringLiteral("Thử lại"));
    }
    // "Thử lại" closed the top dialog and reset the page under the too-many-attempts one (where
    // the camera, still filming the face, may at once start the countdown again).
    ASSERT_TRUE(runUntil(
        [&] { return state() == State::kWaitingForFace || state() == State::kStartCountdown; },
        1000));
    press(QStringLiteral("alert_dialog_liveness"), QStringLiteral("Đóng"));
    EXPECT_EQ(topName(), QStringLiteral("/step_one"));
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
}

TEST_F(LivenessRecordingTest, FaceLostDuringTheCountdownStillRecordsWithoutTurns) {
    ASSERT_NE(openRecordingPage(), nullptr);
    ASSERT_TRUE(untilCountdown());
    cameraService->setScene(kFrontCamera,
                            platform::SimulatedScene::ofColour(QColor(120, 120, 120)));
    // Verdicts in the countdown change nothing: the countdown runs on.
    countDownToRecording();
    EXPECT_EQ(page()->livenessStep(), LivenessHeadTurnSteps::kStarted);
    const int before = page()->handledVerdicts();
    ASSERT_TRUE(runUntil([&] { return page()->handledVerdicts() > before + 3; }, 3000));
    EXPECT_EQ(page()->livenessStep(), LivenessHeadTurnSteps::kStarted);
    EXPECT_EQ(model().livenessMessage(), QStringLiteral("Đưa mặt vào giữa khung hình"));

    // The system back action leaves mid-recording: the camera goes and nothing fires later.
    module->handleBackAction();
    test_support::settle();
    EXPECT_EQ(topName(), QStringLiteral("/step_three_liveeness_instruction"));
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
    advance(10000, 500);
    EXPECT_EQ(topName(), QStringLiteral("/step_three_liveeness_instruction"));
    EXPECT_EQ(sandbox->requests(kLivenessPath).size(), 0);
}

TEST_F(LivenessRecordingTest, ACameraThatCannotRecordSaysSoOnceAndTheSwitchStartsOver) {
    ASSERT_NE(openRecordingPage(), nullptr);
    platform::SimulatedScene broken = platform::straightFaceScene(portrait());
    broken.recordingError = QStringLiteral("no space left");
    cameraService->setScene(kBackCamera, broken);
    ASSERT_TRUE(untilCountdown());
    click(page()->switchControl());
    EXPECT_EQ(page()->selectedCameraIndex(), 0);
    ASSERT_TRUE(runUntil([&] { return page()->isCameraInitialized(); }, 1000));
    // Preview and engine follow the switch together.
    EXPECT_EQ(page()->engineCamera(), *page()->selectedCamera());
    EXPECT_EQ(page()->selectedCamera()->lensDirection, platform::CameraLensDirection::back);
    advance(4000, 100);
    ASSERT_TRUE(
        waitFor([&] { return toastText() == QStringLiteral("Lỗi, không quay được video"); }));
    // The page waits, with only the close and the switch controls, however long the face stays
    // in the frame: no countdown and no error again.
    const PromptTrail states(model());
    const int before = page()->handledVerdicts();
    ASSERT_TRUE(runUntil([&] { return page()->handledVerdicts() > before + 10; }, 10000));
    advance(4000, 100);
    EXPECT_TRUE(states.seen().empty()) << states.seen().size();
    EXPECT_EQ(state(), State::kStartingRecording);
    EXPECT_EQ(model().livenessMessage(),
              QStringLiteral("Video sẽ tự động bắt đầu, vui lòng giữ nguyên khuôn mặt"));
    EXPECT_EQ(toastText(), QString());
    EXPECT_FALSE(page()->startCountdownFigure()->isVisible());
    EXPECT_TRUE(page()->closeControl()->isVisible());
    EXPECT_TRUE(page()->switchControl()->isVisible());
    EXPECT_TRUE(eventNames().filter(QStringLiteral("VIDEO_START")).isEmpty());
    // The switch starts over on the other camera, which records. The engine judges in real
    // time: a verdict on the old camera's last frame may land just after the switch and start
    // the countdown at once, so the start over is read from the model's trail.
    click(page()->switchControl());
    EXPECT_TRUE(
        states.contains({State::kWaitingForFace, QStringLiteral("Đưa mặt vào khung hình")}));
    EXPECT_EQ(page()->startCountdownSeconds(), 3);
    ASSERT_TRUE(runUntil([&] { return page()->isCameraInitialized(); }, 1000));
    ASSERT_TRUE(untilCountdown());
    countDownToRecording();
}

TEST_F(LivenessRecordingTest, WithOneCameraTheSwitchChangesNothing) {
    platform::SimulatedCameraOptions options;
    options.operatingSystem = OperatingSystem::android;
    std::erase_if(options.cameras, [](const platform::SimulatedCamera& camera) {
        return camera.description.lensDirection != platform::CameraLensDirection::front;
    });
    ASSERT_EQ(options.cameras.size(), 1u);
    cameraService = std::make_unique<platform::SimulatedCameraService>(options);
    ASSERT_NE(openRecordingPage(), nullptr);
    ASSERT_TRUE(untilCountdown());
    platform::CameraController* open = page()->cameraController();
    click(page()->switchControl());
    EXPECT_EQ(page()->cameraController(), open);
    EXPECT_TRUE(page()->isCameraInitialized());
    EXPECT_EQ(state(), State::kStartCountdown);
    EXPECT_TRUE(page()->switchControl()->isVisible());
    countDownToRecording();
}

TEST_F(LivenessRecordingTest, HeadTurnPromptsFollowAFaceTurningLeftThenRight) {
    ASSERT_NE(openRecordingPage(), nullptr);
    ASSERT_TRUE(untilCountdown());
    countDownToRecording();
    QStringList prompts;
    QObject::connect(&model(), &ChangeNotifier::changed, page(), [&] {
        if (prompts.isEmpty() || prompts.back() != model().livenessMessage()) {
            prompts << model().livenessMessage();
        }
    });
    // The face turns as the prompts ask, each once its prompt is shown (prompts change at most
    // once a second): left once the face was seen facing the camera, then right.
    const OperatingSystem os = platform.operatingSystem();
    ASSERT_TRUE(
        runUntil([&] { return page()->livenessStep() == LivenessHeadTurnSteps::kFacing; }, 2000));
    ASSERT_TRUE(runUntil([&] { return prompts.contains(QStringLiteral("Quay sang trái")); }, 2000));
    cameraService->setScene(kFrontCamera, platform::faceTurnedLeftScene(portrait(), os));
    ASSERT_TRUE(
        runUntil([&] { return page()->livenessStep() == LivenessHeadTurnSteps::kLeftSeen; }, 2500));
    ASSERT_TRUE(runUntil([&] { return prompts.contains(QStringLiteral("Quay sang phải")); }, 2000));
    cameraService->setScene(kFrontCamera, platform::faceTurnedRightScene(portrait(), os));
    ASSERT_TRUE(runUntil(
        [&] { return page()->livenessStep() == LivenessHeadTurnSteps::kRightSeen; }, 2500));
    ASSERT_TRUE(
        runUntil([&] { return prompts.contains(QStringLiteral("Giữ nguyên khuôn mặt")); }, 1500));
    EXPECT_EQ(state(), State::kRecording);
    EXPECT_EQ(prompts.mid(prompts.indexOf(QStringLiteral("Quay sang trái"))),
              (QStringList{"Quay sang trái", "Quay sang phải", "Giữ nguyên khuôn mặt"}));
}

class LivenessLeaveTest : public LivenessRecordingTest,
                          public ::testing::WithParamInterface<bool> {};

// The close control, and the system back action, which the page leaves to the navigator.
TEST_P(LivenessLeaveTest, LeavingDuringTheUploadLeavesAndTheLateAnswerDoesNothing) {
    const bool systemBack = GetParam();
    ASSERT_TRUE(sandbox->setFault(
        kLivenessPath, test_support::SandboxFault::delayed(std::chrono::milliseconds(1500))));
    start();
    // The back review is in the history as on the road; its page itself needs a card answer that
    // this test has none of (it would return to its capture page), so only its name is recorded.
    NavigatorHelper::addRoute(QStringLiteral("/step_three_back_camera_review"));
    NavigatorHelper::pushNamed(top(), QStringLiteral("/step_three_liveeness_instruction"));
    cameraService->setScene(kFrontCamera, platform::straightFaceScene(portrait()));
    test_support::settle();
    click(topAs<EKycStepThreeLivenessInstruction>()->startButton());
    ASSERT_TRUE(runUntil([&] { return page() && page()->isCameraInitialized(); }, 2000));
    ASSERT_TRUE(untilCountdown());
    countDownToRecording();
    recordAndUpload();
    ASSERT_EQ(state(), State::kUploading);
    // The upload has reached the sandbox, which holds its answer.
    ASSERT_TRUE(waitFor([&] { return sandbox->lastRequest(kLivenessPath).has_value(); }));
    ASSERT_EQ(state(), State::kUploading);
    EXPECT_TRUE(page()->closeControl()->isVisible());
    if (systemBack) {
        EXPECT_TRUE(module->handleBackAction());
        test_support::settle();
    } else {
        click(page()->closeControl());
    }
    EXPECT_EQ(topName(), QStringLiteral("/step_three_liveeness_instruction"));
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
    ASSERT_TRUE(waitForAnswers(kLivenessPath));
    EXPECT_EQ(topName(), QStringLiteral("/step_three_liveeness_instruction"));
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_VIDEO")), 0);
    EXPECT_EQ(dialog(QStringLiteral("alert_dialog_video_error")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, LivenessLeaveTest, ::testing::Values(false, true),
                         [](const auto& info) {
                             return std::string(info.param ? "system_back" : "close_control");
                         });

TEST_F(LivenessRecordingTest, RecordingThatBreaksOffShowsTheErrorWithoutCountingARefusal) {
    ASSERT_NE(openRecordingPage(), nullptr);
    ASSERT_TRUE(untilCountdown());
    countDownToRecording();
    advance(2000, 100);
    cameraService->disconnectCamera(kFrontCamera);
    advance(6000, 100);
    ASSERT_TRUE(waitFor([&] { return state() != State::kRecording; }));
    ASSERT_TRUE(waitFor([&] { return dialog(QStringLiteral("alert_dialog_video_error")); }));
    EXPECT_EQ(state(), State::kAttemptFailed);
    EXPECT_EQ(page()->livenessErrorCount(), 0);
    EXPECT_TRUE(test_support::showsText(dialog(QStringLiteral("alert_dialog_video_error")),
                                        EKycStepThreeLiveness::kDefaultVideoError));
    EXPECT_EQ(sandbox->requests(kLivenessPath).size(), 0);
}

TEST_F(LivenessRecordingTest, PageLeftBeforeItsCameraOpensOpensNone) {
    start();
    click(topAs<EKycStepThreeLivenessInstruction>()->startButton());
    ASSERT_NE(page(), nullptr);
    advance(200, 100);
    module->handleBackAction();
    test_support::settle();
    advance(2000, 100);
    EXPECT_EQ(topName(), QStringLiteral("/step_three_liveeness_instruction"));
    EXPECT_FALSE(cameraService->isFilming(kFrontCamera));
    EXPECT_FALSE(cameraService->isFilming(kBackCamera));
}

}  // namespace
}  // namespace onboarding::testing
