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

// Closes the dialog, alert, sheet or picker that holds the widget, and nothing else: the route
// that holds it, wherever it lies in its stack, on the page's own stack for a picker. The
// route-name history is left as it is, because such routes were never recorded in it (a
// `NavigatorHelper::pop` would drop the name of the screen below). A widget in a page's own
// content closes that page when the page itself was opened as a dialog (a full-screen dialog
// page). Nothing is closed for a screen opened by name, for the first route, or for a route that
// has already gone. True when a route was closed; `result` goes to whoever waits for it (a
// picker's choice).
bool closeUnrecorded(QWidget* insideTheDialog, const QVariant& result = {});

}  // namespace onboarding
