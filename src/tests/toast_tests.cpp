// Toasts on the running module, on a hand-driven clock, with real presses on the barrier.
#include "helpers/manual_clock.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "helpers/toast_sheet.h"
#include "module_fixture.h"
#include "test_support/screenshot.h"

namespace onboarding {
namespace {

class ToastTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        start();
        openStepOne();
        screen = top();
    }
    // Times are counted from the clock's start rather than from the last call: from 0, at(2499)
    // moves the clock 2499 ms and a following at(2500) moves it 1 ms. The tests therefore pass
    // rising times, and each move is followed by a settle so that timers that fired get to act.
    void at(int ms) {
        clock.advance(Milliseconds(ms) - clock.now());
        test_support::settle();
    }
    // Gathers the toast sheets in the navigator's route order. The tests rely on index 0 being the
    // toast shown first.
    std::vector<ToastSheet*> toasts() const {
        std::vector<ToastSheet*> found;
        for (Route* route : navigator()->routes()) {
            if (auto* sheet = qobject_cast<ToastSheet*>(route->widget())) {
                found.push_back(sheet);
            }
        }
        return found;
    }

    ManualClock clock;
    QWidget* screen = nullptr;
};

TEST_F(ToastTest, ErrorAndPlainToastsCloseOnTime) {
    ToastHelper::showError(screen, "Lỗi");
    test_support::settle();
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_TRUE(toasts()[0]->isError());
    EXPECT_TRUE(toasts()[0]->isVisible());
    EXPECT_TRUE(screen->isVisible());  // the barrier is transparent: the screen stays drawn
    EXPECT_TRUE(ToastHelper::isShowing());
    // The error toast was shown at 0 and lasts 2500 ms, so it is still there at 2499 and gone at
    // 2500.
    at(2499);
    EXPECT_EQ(toasts().size(), 1u);
    at(2500);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(ToastHelper::isShowing());

    // Shown at 2500, a plain toast lasts 3000 ms and closes at 5500.
    ToastHelper::show(screen, "Thông báo");
    test_support::settle();
    EXPECT_FALSE(toasts()[0]->isError());
    at(2500 + 2999);
    EXPECT_EQ(toasts().size(), 1u);
    at(2500 + 3000);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(topName(), "/step_one");
}

TEST_F(ToastTest, ToastsShownTogetherStackAndEachClosesOnItsOwnTime) {
    // Shown at 0, this toast closes 2500 ms later. The callback toast below is shown at 300 and
    // lasts 2000 ms, so it closes first, at 2300.
    ToastHelper::showError(screen, "Sai mã OTP");  // closes at 2.5 s
    at(300);
    ToastHelper::showErrorWithCallback(screen, [] {});  // closes at 2.3 s
    test_support::settle();
    ASSERT_EQ(toasts().size(), 2u);
    const QRect lower = toasts()[0]->boxGeometry();
    const QRect upper = toasts()[1]->boxGeometry();
    // In widget coordinates y grows downward, so the later toast sits above the earlier one.
    EXPECT_LT(upper.bottom(), lower.top());
    EXPECT_FALSE(test_support::saveScreenshot(module->view(), "toasts_stacked").isEmpty());

    at(2300);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->message(), "Sai mã OTP");
    EXPECT_EQ(toasts()[0]->boxGeometry(), lower) << "the one left does not move";
    // A new toast takes the place that is free again: each box stands centred in its place,
    // so a one-line box there shares the two-line box's middle, not its edges.
    ToastHelper::show(screen, "Thông báo");  // closes at 5.3 s
    test_support::settle();
    ASSERT_EQ(toasts().size(), 2u);
    const QRect again = toasts()[1]->boxGeometry();
    EXPECT_NEAR(again.center().y(), upper.center().y(), 1);
    EXPECT_LT(again.bottom(), lower.top());
    // The first error toast goes at 2500. The plain toast, shown at 2300 with 3000 ms to live,
    // stays until 5300.
    at(2500);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->message(), "Thông báo");
    at(5300);
    EXPECT_TRUE(toasts().empty());
}

TEST_F(ToastTest, BoxSitsNearTheBottomInItsColour) {
    ToastHelper::showError(screen, QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"));
    test_support::settle();
    ToastSheet* sheet = toasts()[0];
    const QRect box = sheet->boxGeometry();
    const int h = sheet->height();
    // The box keeps at least 30 px from each side and lies between 150 px and 50 px above the
    // sheet's bottom.
    EXPECT_GE(box.left(), 30);
    EXPECT_LE(box.right(), sheet->width() - 30);
    EXPECT_GE(box.top(), h - 150);
    EXPECT_LE(box.bottom(), h - 50);
    EXPECT_NEAR(box.center().x(), sheet->width() / 2, 1);
    const QImage shot = module->view()->grab().toImage();
    // Red at 70 % over the white page below.
    const QColor drawn = shot.pixelColor(box.left() + 3, box.center().y());
    EXPECT_NEAR(drawn.red(), 234, 6);
    EXPECT_NEAR(drawn.green(), 82, 6);
    EXPECT_NEAR(drawn.blue(), 77, 6);
    EXPECT_FALSE(test_support::saveScreenshot(module->view(), "toast_error").isEmpty());
}

TEST_F(ToastTest, CustomerClosesTheToastAndItsTimerTouchesNothingElse) {
    ToastHelper::show(screen, "Thông báo");
    test_support::settle();
    // A press outside the box closes the toast at once.
    test_support::click(toasts()[0], QPoint(10, 10));  // on the barrier, far from the box
    test_support::settle();
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(ToastHelper::isShowing());
    NavigatorHelper::pushNamed(screen, "/step_two");
    // By 5000 the closed toast's 3000 ms timer has passed, and step two on top must remain
    // untouched.
    at(5000);
    EXPECT_EQ(topName(), "/step_two");
}

TEST_F(ToastTest, PressOnTheBoxKeepsTheToast) {
    ToastHelper::show(screen, "Thông báo");
    test_support::settle();
    test_support::click(toasts()[0], toasts()[0]->boxGeometry().center());
    test_support::settle();
    EXPECT_EQ(toasts().size(), 1u);
}

// The toast's timer fires while step two covers it. Only the toast's own route goes, leaving step
// one and step two.
TEST_F(ToastTest, APagePushedDuringTheToastSurvivesItsTimer) {
    ToastHelper::show(screen, "Thông báo");
    test_support::settle();
    NavigatorHelper::pushNamed(screen, "/step_two");
    test_support::settle();
    at(3000);
    EXPECT_EQ(topName(), "/step_two");
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(navigator()->routes().size(), 2u);
}

// Each toast keeps its own timer: "first" closes at 3000, and "second", shown at 500, closes at
// 3500.
TEST_F(ToastTest, TwoToastsEachCloseOnTheirOwnTime) {
    ToastHelper::show(screen, "first");
    at(500);
    ToastHelper::show(screen, "second");
    test_support::settle();
    ASSERT_EQ(toasts().size(), 2u);
    at(3000);
    ASSERT_EQ(toasts().size(), 1u);
    EXPECT_EQ(toasts()[0]->message(), "second");
    // While any toast remains, isShowing stays true.
    EXPECT_TRUE(ToastHelper::isShowing());
    at(3499);
    EXPECT_EQ(toasts().size(), 1u);
    at(3500);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(ToastHelper::isShowing());
    EXPECT_EQ(topName(), "/step_one");
}

TEST_F(ToastTest, TooManyAttemptsRunsItsActionOnceAfterClosing) {
    int runs = 0;
    // The callback toast lasts 2000 ms, and its action runs once when it closes.
    ToastHelper::showErrorWithCallback(screen, [&] { ++runs; });
    test_support::settle();
    EXPECT_EQ(toasts()[0]->message(), ToastHelper::kTooManyAttempts);
    at(1999);
    EXPECT_EQ(runs, 0);
    at(2000);
    EXPECT_EQ(runs, 1);
    // Once the toast is gone, later clock moves run the action no more.
    at(10000);
    EXPECT_EQ(runs, 1);

    ToastHelper::showErrorWithCallback(screen, [&] { ++runs; });
    test_support::settle();
    // Closing the toast by a press outside its box also runs the action once, and its timer adds
    // no second run.
    test_support::click(toasts()[0], QPoint(5, 5));
    test_support::settle();
    EXPECT_EQ(runs, 2);
    at(20000);
    EXPECT_EQ(runs, 2);
}

TEST_F(ToastTest, ActionOfAGoneScreenDoesNotRun) {
    NavigatorHelper::pushNamed(screen, "/step_two");
    test_support::settle();
    int runs = 0;
    ToastHelper::showErrorWithCallback(top(), [&] { ++runs; });
    test_support::settle();
    // The toast belongs to step two's screen, so popping back to step one removes it before its
    // timer fires, and the action never runs.
    NavigatorHelper::popUntil(top(), "/step_one");  // takes step two and the toast away
    test_support::settle();
    at(5000);
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(toasts().empty());
    EXPECT_FALSE(ToastHelper::isShowing());
}

}  // namespace
}  // namespace onboarding
