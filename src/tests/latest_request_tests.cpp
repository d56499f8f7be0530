// The newest request of a model: only its answer counts, a newer request or its screen's going
// makes it stale, and a screen that goes is no longer notified while the model settles.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "app/change_notifier.h"
#include "app/latest_request.h"

namespace onboarding {
namespace {

class RequestingModel : public ChangeNotifier {
public:
    void change() { notifyListeners(); }
    LatestRequest request{*this};
};

TEST(LatestRequestTest, OnlyTheNewestUnendedRequestsAnswerCounts) {
    RequestingModel model;
    const auto first = model.request.begin();
    EXPECT_TRUE(model.request.isRunning());
    const auto second = model.request.begin();
    EXPECT_FALSE(model.request.finish(first));
    EXPECT_TRUE(model.request.isCurrent(second));
    EXPECT_TRUE(model.request.finish(second));
    // Its answer counts once.
    EXPECT_FALSE(model.request.finish(second));
    EXPECT_FALSE(model.request.isRunning());

    const auto abandoned = model.request.begin();
    model.request.abandon();
    EXPECT_FALSE(model.request.isRunning());
    EXPECT_FALSE(model.request.finish(abandoned));
}

TEST(LatestRequestTest, AScreenThatGoesEndsItsOwnRequestOnly) {
    struct Case {
        const char* name;
        bool newerRequest;   // another request began before the screen went
        bool answeredFirst;  // the answer came before the screen went
        int settles;         // times the model settled for the gone screen
    };
    const Case cases[] = {
        {"still current", false, false, 1},
        {"a newer request", true, false, 0},
        {"already answered", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RequestingModel model;
        int settles = 0;
        auto screen = std::make_unique<QWidget>();
        const auto ticket = model.request.begin(screen.get(), [&settles] { ++settles; });
        if (c.newerRequest) {
            model.request.begin();
        }
        if (c.answeredFirst) {
            EXPECT_TRUE(model.request.finish(ticket));
        }
        screen.reset();
        EXPECT_EQ(settles, c.settles);
        EXPECT_FALSE(model.request.finish(ticket));
        EXPECT_EQ(model.request.isRunning(), c.newerRequest);
    }
}

// A screen that rebuilds from the model, with a child that also follows it.
class RebuildingScreen : public QWidget {
public:
    RebuildingScreen(RequestingModel& model, int& rebuilds) {
        QObject::connect(&model, &ChangeNotifier::changed, this, [&rebuilds] { ++rebuilds; });
        auto* child = new QObject(this);
        QObject::connect(&model, &ChangeNotifier::changed, child, [&rebuilds] { ++rebuilds; });
    }
};

TEST(LatestRequestTest, TheModelSettlesWithoutReachingTheScreenThatGoes) {
    RequestingModel model;
    int rebuilds = 0;
    auto* screen = new RebuildingScreen(model, rebuilds);
    model.request.begin(screen, [&model] { model.change(); });
    model.change();
    EXPECT_EQ(rebuilds, 2);
    delete screen;
    EXPECT_EQ(rebuilds, 2);
    EXPECT_FALSE(model.request.isRunning());
}

}  // namespace
}  // namespace onboarding
