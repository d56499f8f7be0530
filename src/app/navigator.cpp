/*
 * Keeps a stack of routes that the navigator parents as QObjects, and shows them from the top down
 * to the first page. Every change follows one order: the vector is edited, each removed route is
 * detached (widget hidden, both deleted later, result queued), then settle relayouts, hands out
 * the queued results and signals a new top. A navigator without a factory forwards named
 * operations, and a pop of its last route, to the navigator whose route holds it.
 */
#include "app/navigator.h"

#include <algorithm>

#include "helpers/mounted.h"

namespace onboarding {

Navigator::Navigator(RouteFactory factory, QWidget* parent)
    : QWidget(parent), _factory(std::move(factory)) {}

Navigator::~Navigator() {
    // Nothing is finished while the module goes away: no callback may run into a half-gone view.
    _destroying = true;
    for (Route* route : _routes) {
        markUnmounted(route->widget());
    }
}

Navigator* Navigator::of(const QWidget* context) {
    // Starts at the widget itself, so the nearest navigator wins; the const_cast only serves
    // qobject_cast.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) {
            return navigator;
        }
    }
    return primary();
}

Navigator* Navigator::rootOf(const QWidget* context) {
    Navigator* navigator = of(context);
    // Example: a widget in a picker on a page's stack finds that stack, then climbs to the
    // module's navigator, which has no enclosing one.
    while (navigator && navigator->enclosing()) {
        navigator = navigator->enclosing();
    }
    return navigator;
}

Navigator* Navigator::enclosing() const {
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) {
            return navigator;
        }
    }
    return nullptr;
}

namespace {
QPointer<Navigator>& primaryNavigator() {
    static QPointer<Navigator> navigator;
    return navigator;
}
}  // namespace

Navigator* Navigator::primary() {
    return primaryNavigator().data();
}

void Navigator::setPrimary(Navigator* navigator) {
    primaryNavigator() = navigator;
}

Route* Navigator::pushNamed(const QString& name, const std::optional<QVariant>& arguments) {
    // A page stack with no enclosing navigator drops the push and returns null.
    if (!hasRouteTable()) {
        Navigator* outer = enclosing();
        return outer ? outer->pushNamed(name, arguments) : nullptr;
    }
    return push(_factory(name, arguments));
}

Route* Navigator::push(std::unique_ptr<Route> owned) {
    if (!owned) {
        return nullptr;
    }
    Route* previousTop = topRoute();
    Route* route = adopt(std::move(owned));
    settle(previousTop);
    return route;
}

Route* Navigator::pushReplacementNamed(const QString& name,
                                       const std::optional<QVariant>& arguments,
                                       const QVariant& result) {
    if (!hasRouteTable()) {
        Navigator* outer = enclosing();
        return outer ? outer->pushReplacementNamed(name, arguments, result) : nullptr;
    }
    return pushReplacement(_factory(name, arguments), result);
}

Route* Navigator::pushReplacement(std::unique_ptr<Route> owned, const QVariant& result) {
    if (!owned) {
        return nullptr;
    }
    Route* old = topRoute();
    // The new route is built while the old one still sits below it; the old one, now second from
    // the top, is then erased by search.
    Route* route = adopt(std::move(owned));
    if (old) {
        _routes.erase(std::find(_routes.begin(), _routes.end(), old));
        detach(old, result);
    }
    settle(old);
    return route;
}

Route* Navigator::adopt(std::unique_ptr<Route> owned) {
    // Ownership passes to Qt's parent–child tree, so routes still held are deleted with the
    // navigator.
    Route* route = owned.release();
    route->setParent(this);
    _routes.push_back(route);
    route->build(this);
    return route;
}

bool Navigator::pop(const QVariant& result) {
    // The module's last route stays and false is returned; a page stack holding only its content
    // has the enclosing navigator pop its top route instead.
    if (_routes.size() <= 1) {
        // Only the page's content is left on its own stack: the page is what closes.
        Navigator* outer = hasRouteTable() ? nullptr : enclosing();
        return outer && outer->pop(result);
    }
    Route* old = topRoute();
    _routes.pop_back();
    detach(old, result);
    settle(old);
    return true;
}

void Navigator::popUntil(const std::function<bool(const Route&)>& predicate) {
    Route* previousTop = topRoute();
    // Popped routes leave with empty results; the single settle hands them all out and emits at
    // most once. Example: [A, B, C, D] until B closes D, then C.
    while (_routes.size() > 1 && !predicate(*_routes.back())) {
        Route* old = _routes.back();
        _routes.pop_back();
        detach(old, {});
    }
    settle(previousTop);
}

void Navigator::popUntilNamed(const QString& name) {
    if (!hasRouteTable()) {
        if (Navigator* outer = enclosing()) {
            outer->popUntilNamed(name);
        }
        return;
    }
    popUntil([&name](const Route& route) { return route.carriesName(name); });
}

bool Navigator::removeRoute(Route* route, const QVariant& result) {
    const auto it = std::find(_routes.begin(), _routes.end(), route);
    if (it == _routes.end() || _routes.size() <= 1) {
        return false;
    }
    Route* previousTop = topRoute();
    _routes.erase(it);
    detach(route, result);
    settle(previousTop);
    return true;
}

bool Navigator::holds(const Route* route) const {
    return std::find(_routes.begin(), _routes.end(), route) != _routes.end();
}

Route* Navigator::topPage() const {
    const auto page = std::find_if(_routes.rbegin(), _routes.rend(), [](const Route* route) {
        return route->kind() == Route::Kind::page;
    });
    return page == _routes.rend() ? nullptr : *page;
}

Route* Navigator::routeOf(const QWidget* widget) const {
    // Ancestors are tried nearest first, so the innermost route widget holding the widget wins.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        for (Route* route : _routes) {
            if (route->widget() == w) {
                return route;
            }
        }
    }
    return nullptr;
}

bool Navigator::handleBack() {
    Route* top = topRoute();
    if (!top) {
        return false;
    }
    // A picker open on the page's own stack closes before anything of the page itself.
    if (Navigator* pageStack = openPageStack()) {
        return pageStack->handleBack();
    }
    if (const auto& handler = top->backHandler()) {
        // The handler may itself navigate; keep the route object alive meanwhile.
        auto keep = handler;
        return keep();
    }
    // On the module's last route pop returns false, so the back key is reported unhandled.
    return pop();
}

Navigator* Navigator::openPageStack() const {
    Route* top = topRoute();
    if (!top || !top->widget()) {
        return nullptr;
    }
    for (Navigator* nested : top->widget()->findChildren<Navigator*>()) {
        // Only stacks directly in this top route count, only with a picker above their content,
        // and only when shown within the route's widget; the first one found wins.
        if (nested->enclosing() == this && nested->routes().size() > 1 &&
            nested->isVisibleTo(top->widget())) {
            return nested;
        }
    }
    return nullptr;
}

void Navigator::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void Navigator::detach(Route* route, const QVariant& result) {
    QWidget* widget = route->widget();
    markUnmounted(widget);
    if (widget) {
        // Hidden at once; deleteLater defers deletion to the event loop, so a slot of that widget
        // that began the pop can still return.
        widget->hide();
        widget->deleteLater();
    }
    route->deleteLater();
    _leaving.emplace_back(route, result);
}

void Navigator::settle(Route* previousTop) {
    relayout();
    // Results are handed out only once the stack is consistent again: a listener that navigates
    // sees the stack as it now is.
    auto leaving = std::exchange(_leaving, {});
    // _leaving is emptied before any route finishes, so a navigation started from a finish queues
    // and settles its own leavers; during teardown the taken results are dropped.
    if (_destroying) {
        return;
    }
    for (auto& [route, result] : leaving) {
        if (route) {
            route->finish(result);
        }
    }
    if (topRoute() != previousTop) {
        emit topRouteChanged(topRoute());
    }
}

void Navigator::relayout() {
    // From the top down, everything is visible up to and including the first page.
    bool covered = false;
    // Example: [page A, page B, sheet, toast] shows the toast, the sheet and B and hides A; the
    // visible ones are then raised bottom first, leaving the toast uppermost.
    for (auto it = _routes.rbegin(); it != _routes.rend(); ++it) {
        QWidget* widget = (*it)->widget();
        if (!widget) {
            continue;
        }
        widget->setGeometry(rect());
        widget->setVisible(!covered);
        if ((*it)->kind() == Route::Kind::page) {
            covered = true;
        }
    }
    // Stack order is drawing order.
    for (Route* route : _routes) {
        if (route->widget() && route->widget()->isVisibleTo(this)) {
            route->widget()->raise();
        }
    }
}

}  // namespace onboarding
