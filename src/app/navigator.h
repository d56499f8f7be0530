// A navigator of our own on Qt Widgets: a stack of routes, the top one shown. Pages hide what
// lies below them (kept alive, not rebuilt); popups (dialogs, bottom sheets, toasts) are drawn
// over the page below. Named routes come from the route factory the navigator was given.
//
// Screens find the navigator that holds them with `Navigator::of(widget)`. The navigator never
// pops its last route, so the module's view is never left empty.
//
// A navigator made without a route factory is a page's own stack (see app/page_shell.h), nested
// inside a route of another navigator: it holds the page's content and the pickers opened over
// it. Named routes live only on the module's navigator, so a page's own stack hands named pushes,
// replacements and pops-until on to the navigator that holds it, and a pop that finds only the
// page's content there closes the page itself. The system back action reaches an open page stack
// before the route that holds it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "app/route.h"

namespace onboarding {

class Navigator : public QWidget {
    Q_OBJECT
public:
    // Makes the route for a name pushed by name: the route table's page or a generated one.
    using RouteFactory = std::function<std::unique_ptr<Route>(const QString& name,
                                                              const std::optional<QVariant>& args)>;

    // Without a factory: a page's own stack, nested in another navigator's route.
    explicit Navigator(RouteFactory factory, QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator that holds the widget; for a context outside every navigator (or none), the
    // module's own navigator; null when there is none.
    static Navigator* of(const QWidget* context);
    // The outermost navigator that holds the widget (the one with the route table); the module's
    // own navigator for a context outside every navigator.
    static Navigator* rootOf(const QWidget* context);
    // The module's own navigator (set by the shell while it lives).
    static Navigator* primary();
    static void setPrimary(Navigator* navigator);

    Route* pushNamed(const QString& name, const std::optional<QVariant>& arguments = {});
    Route* push(std::unique_ptr<Route> route);
    // The current top route leaves with `result`; the new one takes its place.
    Route* pushReplacementNamed(const QString& name, const std::optional<QVariant>& arguments = {},
                                const QVariant& result = {});
    Route* pushReplacement(std::unique_ptr<Route> route, const QVariant& result = {});

    // Closes the top route; false (and nothing closed) when it is the only one.
    bool pop(const QVariant& result = {});
    // Closes routes from the top until the predicate holds for the top one; when no route
    // matches, stops at the first route.
    void popUntil(const std::function<bool(const Route&)>& predicate);
    void popUntilNamed(const QString& name);
    // Closes one route wherever it lies in the stack; false when it is not on this navigator or
    // it is the only route.
    bool removeRoute(Route* route, const QVariant& result = {});

    Route* topRoute() const { return _routes.empty() ? nullptr : _routes.back(); }
    // The topmost page, under any toast, alert or sheet (popups leave it showing); null when the
    // navigator holds no page.
    Route* topPage() const;
    const std::vector<Route*>& routes() const { return _routes; }
    bool holds(const Route* route) const;
    // The route whose widget holds this widget, or null.
    Route* routeOf(const QWidget* widget) const;

    // The system back action: first an open page stack inside the top route (its own back
    // action), then the top route's back handler, else pop. True when handled.
    bool handleBack();

    // The navigator whose route holds this one; null for the module's own navigator.
    Navigator* enclosing() const;
    // False for a page's own stack, which hands named routes on to its enclosing navigator.
    bool hasRouteTable() const { return static_cast<bool>(_factory); }

signals:
    void topRouteChanged(onboarding::Route* route);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Puts the route on top of the stack and builds its widget.
    Route* adopt(std::unique_ptr<Route> route);
    void detach(Route* route, const QVariant& result);
    void relayout();
    void settle(Route* previousTop);
    // A page stack nested in the top route that has something above its first route.
    Navigator* openPageStack() const;

    RouteFactory _factory;
    std::vector<Route*> _routes;
    std::vector<std::pair<QPointer<Route>, QVariant>> _leaving;
    bool _destroying = false;
};

}  // namespace onboarding
