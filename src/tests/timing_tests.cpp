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
#include "test_support/phone_keyboard.h"
#include "test_support/widget_helpers.h"
#include "utils/debouncer.h"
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
