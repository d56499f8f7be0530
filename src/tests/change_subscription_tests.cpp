// A screen's subscription to a state model: it follows every change while the screen lives, and
// a model that changes as the screen's children go (a watch on a request settling it) reaches
// nothing of the screen any more.
#include <gtest/gtest.h>

#include <QWidget>

#include "app/change_notifier.h"
#include "app/change_subscription.h"

namespace onboarding {
namespace {

class Model : public ChangeNotifier {
public:
    void change() { notifyListeners(); }
};

// A child of the screen that changes the model as it goes.
class ChangesTheModelAsItGoes : public QObject {
public:
    ChangesTheModelAsItGoes(Model& model, QObject* parent) : QObject(parent), _model(model) {}
    ~ChangesTheModelAsItGoes() override { _model.change(); }

private:
    Model& _model;
};

class Screen : public QWidget {
public:
    Screen(Model& model, int& notices) {
        new ChangesTheModelAsItGoes(model, this);
        _subscription.follow(model, this, [&notices] { ++notices; });
    }
    void stopFollowing() { _subscription.stop(); }

private:
    ChangeSubscription _subscription;
};

TEST(ChangeSubscriptionTest, FollowsTheModelWhileTheScreenLivesAndNotAsItsChildrenGo) {
    Model model;
    int notices = 0;
    auto* screen = new Screen(model, notices);
    model.change();
    model.change();
    EXPECT_EQ(notices, 2);
    delete screen;
    EXPECT_EQ(notices, 2);
    // The model itself notifies as ever.
    int others = 0;
    QObject other;
    QObject::connect(&model, &ChangeNotifier::changed, &other, [&others] { ++others; });
    model.change();
    EXPECT_EQ(others, 1);
}

TEST(ChangeSubscriptionTest, StopEndsItAtOnce) {
    Model model;
    int notices = 0;
    Screen screen(model, notices);
    screen.stopFollowing();
    screen.stopFollowing();
    model.change();
    EXPECT_EQ(notices, 0);
}

}  // namespace
}  // namespace onboarding
