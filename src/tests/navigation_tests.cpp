// Route table, generator and route history, driven through the running module's navigator.
#include <QKeyEvent>
#include <QTest>

#include "app/loading_overlay.h"
#include "app/placeholder_page.h"
#include "ekyc_otp/ekyc_otp.h"
#include "helpers/navigator_helper.h"
#include "module_fixture.h"

namespace onboarding {
namespace {

using History = QStringList;

class NavigationTest : public ModuleTest {
protected:
    // Order matters: the base fixture must be set up before start(), and openStepOne() needs a
    // running module. Every test therefore begins with both the stack and the history equal to
    // {"/step_one"}.
    void SetUp() override {
        ModuleTest::SetUp();
        start();
        openStepOne();
    }
    // Pushes by name from the current top screen, as a screen would.
    void push(const QString& name, const std::optional<QVariant>& args = {}) {
        NavigatorHelper::pushNamed(top(), name, args);
        // Lets the push finish before the caller inspects the stack, the history or the log.
        test_support::settle();
    }
    // The topmost page, under any toast.
    Route* topPage() const { return navigator()->topPage(); }
    // Route names from bottom to top. A route without a name shows the name it was asked for,
    // wrapped, so a generated one-time-password route reads "<unnamed /otp_step_one>". Two routes
    // with the same name would otherwise look the same as one named route.
    History stack() const {
        History names;
        for (Route* route : navigator()->routes()) {
            names << route->settings().name.value_or("<unnamed " + route->requestedName() + ">");
        }
        return names;
    }
};

TEST_F(NavigationTest, SettingsMessageStartsTheHistoryWithoutTheWaitingScreen) {
    // The first screen comes from a replacement push, so no "Go to Step: " line is logged. The
    // history holds only the screen it replaced the waiting screen with.
    EXPECT_EQ(NavigatorHelper::routingHistory(), History{"/step_one"});
    EXPECT_EQ(stack(), History{"/step_one"});
    EXPECT_TRUE(log.startingWith("Go to Step: ").isEmpty());
    EXPECT_TRUE(log.contains("Push replacement Named"));
}

TEST_F(NavigationTest, OneTimePasswordRoutesAreGeneratedWithoutAName) {
    log.clear();
    push("/otp_step_one");
    EXPECT_TRUE(log.contains("Go to Step: /otp_step_one"));
    EXPECT_TRUE(log.contains("Push to the next screen: /otp_step_one"));
    EXPECT_TRUE(NavigatorHelper::contains("/otp_step_one"));
    // The name reaches the routing history, as the check above shows, but the generated route
    // carries none, so the stack and the history disagree for these routes.
    EXPECT_EQ(stack(), (History{"/step_one", "<unnamed /otp_step_one>"}));
    ASSERT_TRUE(qobject_cast<EKycOtp*>(top()));
    EXPECT_EQ(qobject_cast<EKycOtp*>(top())->otpType(), "OTP_STEP_ONE");

    // Arguments of any kind make no difference to the screen.
    push("/otp_step_four", QVariantMap{{"any", 1}});
    EXPECT_TRUE(log.contains("Push to the next screen with Args: /otp_step_four"));
    ASSERT_TRUE(qobject_cast<EKycOtp*>(top()));
    EXPECT_EQ(qobject_cast<EKycOtp*>(top())->otpType(), "OTP_STEP_FOUR");
    // The arguments still travel on the route's settings, even though the one-time-password screen
    // takes its type only from the name.
    EXPECT_EQ(navigator()->topRoute()->settings().arguments, QVariant(QVariantMap{{"any", 1}}));
}

TEST_F(NavigationTest, UnknownNameShowsTheNoRoutePage) {
    push("/nowhere");
    EXPECT_TRUE(log.contains("Go to Step: /nowhere"));
    auto* page = qobject_cast<UnknownRoutePage*>(top());
    ASSERT_TRUE(page);
    // The fallback page names the route it could not find.
    EXPECT_EQ(page->text(), "No route defined for /nowhere");
    EXPECT_TRUE(page->isVisible());
}

TEST_F(NavigationTest, CoveredPagesStayAliveAndHidden) {
    // QPointer turns null if the widget is deleted, so the later checks prove that the covered
    // page still exists rather than having been rebuilt.
    QPointer<QWidget> stepOne = top();
    push("/step_two");
    EXPECT_TRUE(stepOne);
    EXPECT_FALSE(stepOne->isVisible());
    NavigatorHelper::pop(top());
    test_support::settle();
    EXPECT_TRUE(stepOne->isVisible());
    // Popping through the helper also drops the popped name from the history.
    EXPECT_EQ(NavigatorHelper::routingHistory(), History{"/step_one"});
}

TEST_F(NavigationTest, PopUntilStopsAtTheLastOccurrenceAndSkipsUnnamedRoutes) {
    push("/otp_step_one");
    push("/step_two");
    push("/step_three");
    push("/step_two");
    push("/step_four_point_one");
    // "/step_two" appears twice. Popping stops at the later one, so the history keeps five
    // entries, and the stack keeps five routes with the named "/step_two" on top.
    NavigatorHelper::popUntil(top(), "/step_two");
    test_support::settle();
    EXPECT_EQ(NavigatorHelper::routingHistory(),
              (History{"/step_one", "/otp_step_one", "/step_two", "/step_three", "/step_two"}));
    EXPECT_EQ(stack().size(), 5);
    EXPECT_EQ(topName(), "/step_two");
    EXPECT_TRUE(log.contains("Pop util: /step_two"));

    // The history holds the one-time-password name but its page carries none, so popping runs
    // down to the first route.
    NavigatorHelper::popUntil(top(), "/otp_step_one");
    test_support::settle();
    // The history now ends at the one-time-password entry, but no route on the stack bears that
    // name. Popping therefore runs to the first route, and the two lists differ.
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/otp_step_one"}));
    EXPECT_EQ(stack(), History{"/step_one"});
}

TEST_F(NavigationTest, PopUntilAnUnknownNameEmptiesTheHistoryButKeepsTheFirstRoute) {
    push("/step_two");
    push("/step_three");
    NavigatorHelper::popUntil(top(), "/never_pushed");
    test_support::settle();
    // When no entry matches, the whole history is cleared, even "/step_one". The navigator still
    // keeps its first route visible.
    EXPECT_TRUE(NavigatorHelper::routingHistory().isEmpty());
    EXPECT_EQ(stack(), History{"/step_one"});
    EXPECT_TRUE(top()->isVisible());
    // Nothing more to pop: the module never empties itself.
    NavigatorHelper::pop(top());
    test_support::settle();
    // A pop with a single route left does nothing.
    EXPECT_EQ(stack(), History{"/step_one"});
}

TEST_F(NavigationTest, PoppingADirectDialogDropsTheScreenNameBelow) {
    push("/step_two");
    // This pushes straight onto the navigator, past NavigatorHelper, so the dialog adds no entry
    // to the routing history.
    navigator()->push(std::make_unique<Route>(RouteSettings{}, nullptr, Route::Kind::popup));
    test_support::settle();
    QWidget* dialog = top();
    // routes()[1] is the "/step_two" page, which sits under the popup and stays visible.
    EXPECT_TRUE(navigator()->routes()[1]->widget()->isVisible());  // popups keep the page visible
    NavigatorHelper::pop(dialog);
    test_support::settle();
    // Popping the dialog through the helper still removes the last history entry, "/step_two",
    // while its page stays on the stack. After this, the history is one shorter than the stack.
    EXPECT_EQ(NavigatorHelper::routingHistory(), History{"/step_one"});
    EXPECT_EQ(stack(), (History{"/step_one", "/step_two"}));
}

TEST_F(NavigationTest, HistoryPrintsNumberedNames) {
    log.clear();
    NavigatorHelper::addRoute("/step_two");
    EXPECT_EQ(log.lines(),
              (QStringList{"After addRoute", "Routing history", "1. /step_one", "2. /step_two"}));
    NavigatorHelper::resetForTests();
    log.clear();
    NavigatorHelper::printRoutingHistory();
    // With the history empty, only the heading is printed.
    EXPECT_EQ(log.lines(), QStringList{"Routing history"});
}

TEST_F(NavigationTest, CallbackRunsOnceWhenStepFourPointOneCloses) {
    push("/step_three_liveness");
    int runs = 0;
    // The helper pushes "/step_four_point_one" itself and registers the callback against that
    // route's closing.
    NavigatorHelper::pushNamedWithCallback(top(), [&] { ++runs; });
    test_support::settle();
    // No service answers here: the page's loads fail, and their toast may cover it.
    Route* pointOne = topPage();
    EXPECT_EQ(pointOne->requestedName(), "/step_four_point_one");
    EXPECT_EQ(pointOne->settings().arguments, QVariant(QString()));
    // The route is not logged as an ordinary push, even though it is reached by name.
    EXPECT_TRUE(log.startingWith("Push to the next screen: /step_four").isEmpty());
    NavigatorHelper::pushNamed(pointOne->widget(), "/step_four_point_two");
    test_support::settle();
    // Pushing another screen on top does not count as closing.
    EXPECT_EQ(runs, 0);
    NavigatorHelper::popUntil(topPage()->widget(), "/step_three_liveness");
    test_support::settle();
    // The callback fires when popping removes "/step_four_point_one" and "/step_three_liveness" is
    // back on top. The extra settle afterwards shows it does not fire again.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(topName(), "/step_three_liveness");
    test_support::settle();
    EXPECT_EQ(runs, 1);
}

TEST_F(NavigationTest, CallbackOfAScreenRemovedWithStepFourPointOneNeverRuns) {
    push("/step_three_liveness");
    int runs = 0;
    NavigatorHelper::pushNamedWithCallback(top(), [&] { ++runs; });
    test_support::settle();
    // The pop runs past "/step_three_liveness" too, so the screen that registered the callback is
    // gone before it could be told.
    NavigatorHelper::popUntil(top(), "/step_one");
    test_support::settle();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(stack(), History{"/step_one"});
}

TEST_F(NavigationTest, LoadingOverlayBlocksTheBackAction) {
    push("/step_two");
    LoadingOverlay* overlay = LoadingOverlay::of(top());
    ASSERT_TRUE(overlay);
    overlay->showOverlay();
    // Escape is the desktop back action. While the overlay is shown it is swallowed, and the route
    // stays.
    QTest::keyClick(module->view(), Qt::Key_Escape);
    test_support::settle();
    EXPECT_EQ(topName(), "/step_two");
    EXPECT_TRUE(overlay->isVisible());
    // A press on the veil reaches nothing below it.
    EXPECT_EQ(module->view()->childAt(100, 100), overlay);

    overlay->hideOverlay();
    QTest::keyClick(module->view(), Qt::Key_Escape);
    test_support::settle();
    // Once the overlay is hidden, the same key pops back to step one.
    EXPECT_EQ(topName(), "/step_one");
}

TEST_F(NavigationTest, BackHandlerOfTheTopRouteTakesTheBackAction) {
    push("/step_two");
    int asked = 0;
    navigator()->topRoute()->setBackHandler([&] {
        ++asked;
        return true;
    });
    // A handler that returns true consumes the back action: handleBackAction reports it as
    // handled, and no pop happens.
    EXPECT_TRUE(module->handleBackAction());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(topName(), "/step_two");
}

}  // namespace
}  // namespace onboarding
