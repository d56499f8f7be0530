// The clock, delayed calls, throttles and debouncers, on a hand-driven clock; phone typing.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>
#include <vector>

#include "helpers/app_func.h"
#include "helpers/engine_clock.h"
#include "helpers/manual_clock.h"
#include "helpers/mounted.h"
#include "helpers/throttler.h"
#include "platform/camera/face_scenes.h"
#include "platform/camera/simulated_camera.h"
#include "test_support/phone_keyboard.h"
#include "test_support/test_paths.h"
#include "test_support/widget_helpers.h"
#include "utils/debouncer.h"
#include "verification_engine/src/face_validation.h"
#include "verification_engine/src/utils/throttler.h"

namespace onboarding {
namespace {

class TimingTest : public ::testing::Test {
protected:
    // Moves the clock to an absolute time.
    void at(int ms) { clock.advance(Milliseconds(ms) - clock.now()); }
    int now() const { return static_cast<int>(clock.now().count()); }

    ManualClock clock;
    std::vector<int> runs;
};

TEST_F(TimingTest, SetTimeoutRunsOnceUnlessCancelled) {
    AppFunc::setTimeout([&] { runs.push_back(now()); }, 300);
    Timer cancelled = AppFunc::setTimeout([&] { runs.push_back(-1); }, 300);
    at(100);
    cancelled.cancel();
    at(1000);
    EXPECT_EQ(runs, std::vector<int>{300});
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(TimingTest, ThrottleDropsCallsInsideTheInterval) {
    Throttler throttle(1000);
    for (int t : {0, 400, 999, 1200, 1500, 2200}) {
        at(t);
        throttle.run([&] { runs.push_back(now()); });
    }
    EXPECT_EQ(runs, (std::vector<int>{0, 1200, 2200}));
}

TEST_F(TimingTest, DisposedThrottleRunsTheNextCallAtOnce) {
    Throttler throttle(300);
    throttle.run([&] { runs.push_back(now()); });
    at(100);
    throttle.dispose();
    throttle.run([&] { runs.push_back(now()); });
    EXPECT_EQ(runs, (std::vector<int>{0, 100}));
}

TEST_F(TimingTest, DebounceRunsOnceAfterTheQuietInterval) {
    Debouncer debounce(700);
    for (int t : {0, 500, 1000}) {
        at(t);
        debounce.run([&, t] { runs.push_back(now() * 10 + t / 500); });
    }
    at(5000);
    // Once, at 1700 ms, with the last call's action.
    EXPECT_EQ(runs, std::vector<int>{17002});
}

TEST_F(TimingTest, CancelledOrDestroyedDebouncerNeverFires) {
    {
        Debouncer debounce(700);
        debounce.run([&] { runs.push_back(1); });
        at(300);
        debounce.cancel();
        EXPECT_FALSE(debounce.isPending());
        debounce.run([&] { runs.push_back(2); });
    }  // the screen that owned it has gone
    at(5000);
    EXPECT_TRUE(runs.empty());
}

TEST_F(TimingTest, GuardedTimersSkipAGoneScreen) {
    auto* screen = new QWidget;
    auto* child = new QWidget(screen);
    Debouncer debounce(700, child);
    debounce.run([&] { runs.push_back(1); });
    Timer periodic = clock.periodic(
        Milliseconds(100), [&] { runs.push_back(2); }, screen);
    at(250);
    EXPECT_EQ(runs, (std::vector<int>{2, 2}));
    markUnmounted(screen);  // left the navigator, deletion still pending
    at(1000);
    EXPECT_EQ(runs, (std::vector<int>{2, 2}));
    EXPECT_FALSE(periodic.isActive());
    delete screen;
}

TEST_F(TimingTest, PeriodicTimerTicksUntilCancelledAndSeesItsOwnTime) {
    Timer tick;
    tick = clock.periodic(Milliseconds(1000), [&] {
        runs.push_back(now());
        if (runs.size() == 3) {
            tick.cancel();
        }
    });
    clock.advance(Milliseconds(10'000));
    EXPECT_EQ(runs, (std::vector<int>{1000, 2000, 3000}));
}

// The engine reads the module's clock through the adapter: its 300 ms frame rule moves with the
// test's clock, installed before or after the adapter was made.
TEST_F(TimingTest, TheEngineFrameRuleRunsOnTheModuleClock) {
    auto engineClock = std::make_shared<EngineClock>();
    EXPECT_EQ(&platform::Clock::instance(), &clock);
    at(5000);
    EXPECT_EQ(engineClock->now().time_since_epoch(), Milliseconds(5000));
    verification_engine::Throttler frames(engineClock);
    for (int ms : {5000, 5100, 5299, 5300, 5450, 5600}) {
        at(ms);
        frames.run([&] { runs.push_back(now()); });
    }
    EXPECT_EQ(runs, (std::vector<int>{5000, 5300, 5600}));
}

// The camera's scene schedule, its frames and the engine's frame rule all move with one test
// clock: a face that turns left at 2 s and right at 4 s of a run is judged so, frame by frame,
// without waiting those seconds.
TEST_F(TimingTest, ASceneScheduleIsJudgedByTheEngineOnTheSameClock) {
    using platform::OperatingSystem;
    const QString portrait = test_support::fixture("face.png");
    platform::SimulatedCameraOptions options;
    options.operatingSystem = OperatingSystem::ios;
    options.frameInterval = Milliseconds(100);  // fewer frames nobody judges
    platform::SimulatedCameraService service(std::move(options));
    const platform::CameraDescription front = service.availableCameras().cameras.at(1);
    const QString name = QString::fromStdString(front.name);
    service.setScene(name, platform::straightFaceScene(portrait));
    auto camera = service.createController(front, platform::ResolutionPreset::high, false);
    bool opened = false;
    camera->initialize([&](platform::CameraStatus status) { opened = !status; });
    ASSERT_TRUE(test_support::waitUntil([&] { return opened; }));
    std::optional<platform::CameraImage> latest;
    camera->startImageStream([&](const platform::CameraImage& frame) { latest = frame; });

    auto dispatcher = std::make_shared<verification_engine::ManualDispatcher>();
    verification_engine::EngineEnvironment env;
    env.dispatcher = dispatcher;
    env.assets = std::make_shared<verification_engine::FolderAssetLoader>(test_support::assetDir());
    env.platform = std::make_shared<platform::FixedPlatform>(OperatingSystem::ios);
    env.clock = std::make_shared<EngineClock>();
    env.log = {};
    auto config = std::make_shared<verification_engine::SdkConfig>();
    config->screenSize = {390, 844};
    config->maskView = {0, 173, 390, 498};
    config->cameraDescription = front;
    std::vector<double> turns;
    verification_engine::FaceValidation engine(
        env, config,
        [&](const auto&, const QImage&, bool, const std::string&, const std::string&,
            double percent) { turns.push_back(percent); },
        {});
    // A frame every 600 ms of the clock passes the engine's 300 ms rule; each is judged before
    // the clock moves on. Until the models have loaded, frames pass without a verdict.
    const auto judgeNext = [&] {
        const std::size_t before = turns.size();
        clock.advance(Milliseconds(600));
        engine.runDetect(*latest);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (turns.size() == before && std::chrono::steady_clock::now() < deadline) {
            dispatcher->waitAndRun(10);
        }
        return turns.size() > before;
    };
    for (int attempt = 0; attempt < 20 && !judgeNext(); ++attempt) {
    }
    ASSERT_FALSE(turns.empty()) << "the engine judged no frame";

    service.scheduleScenes(
        name,
        {{Milliseconds(2000), platform::faceTurnedLeftScene(portrait, OperatingSystem::ios)},
         {Milliseconds(4000), platform::faceTurnedRightScene(portrait, OperatingSystem::ios)}});
    turns.clear();
    for (int at = 600; at <= 6000; at += 600) {
        ASSERT_TRUE(judgeNext()) << "no verdict at " << at << " ms";
        const double turn = turns.back();
        SCOPED_TRACE(testing::Message() << at << " ms: " << turn);
        if (at < 2000) {
            EXPECT_LT(std::abs(turn), 50);
        } else if (at < 4000) {
            EXPECT_LT(turn, -50);
        } else {
            EXPECT_GT(turn, 50);
        }
    }
    camera->release();
}

TEST(SystemClockTest, RealTimersFireAndDieWithTheirGuard) {
    ASSERT_EQ(dynamic_cast<ManualClock*>(&Clock::instance()), nullptr);
    std::vector<int> runs;
    auto* screen = new QWidget;
    AppFunc::setTimeout([&] { runs.push_back(1); }, 1);
    Timer guarded = AppFunc::setTimeout([&] { runs.push_back(2); }, 1, screen);
    delete screen;
    EXPECT_FALSE(guarded.isActive());
    EXPECT_TRUE(test_support::waitUntil([&] { return !runs.empty(); }));
    test_support::settle();
    EXPECT_EQ(runs, std::vector<int>{1});
}

// The shared typing helpers, which every screen's tests rely on for Vietnamese input.
TEST(PhoneKeyboardTest, VietnameseReachesTheFieldAsCommitOrPerCharacter) {
    QLineEdit field;
    test_support::showOffscreen(&field, {300, 40});
    test_support::commitText(&field, QStringLiteral("Nguyễn "));
    test_support::typeCharacters(&field, QStringLiteral("Văn Đức"));
    EXPECT_EQ(field.text(), QStringLiteral("Nguyễn Văn Đức"));
    test_support::pressBackspace(&field, 4);
    EXPECT_EQ(field.text(), QStringLiteral("Nguyễn Văn"));
}

}  // namespace
}  // namespace onboarding
