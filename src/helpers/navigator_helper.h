// How screens move between named routes. Every operation edits the process-wide route history
// (`_routingHistory`, logged after each edit) and then asks the navigator that holds the screen
// (`Navigator::of(context)`) to make the same move. Back actions consult the history with
// `contains`. Pages, dialogs and sheets that screens open directly on the navigator are not
// recorded. Tests empty the history with `NavigatorHelper::resetForTests()`.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace onboarding {

class NavigatorHelper {
public:
    static void pushNamed(QWidget* context, const QString& name,
                          const std::optional<QVariant>& arguments = {});
    static void pushReplacementNamed(QWidget* context, const QString& name,
                                     const std::optional<QVariant>& arguments = {});
    // Drops the last recorded name and closes the topmost route; never fails.
    static void pop(QWidget* context);
    // Drops names until the last is `name` (or none are left), then closes routes until the top
    // one carries `name`, stopping at the first route when none does.
    static void popUntil(QWidget* context, const QString& name);
    static bool contains(const QString& name);
    static void addRoute(const QString& name);
    static void printRoutingHistory();
    // Pushes "/step_four_point_one"; when that route is closed or removed, runs the action, but
    // only while the calling screen is still on the navigator.
    static void pushNamedWithCallback(QWidget* context, std::function<void()> action);

    static const QStringList& routingHistory();
    static void resetForTests();
};

}  // namespace onboarding
