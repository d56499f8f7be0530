/*
 * Makes a route's widget when the route is built and ends the route once. build uses the builder,
 * or a bare widget when there is none, parents the widget and marks the route active. finish emits
 * finished only while the route is active.
 */
#include "app/route.h"

namespace onboarding {

Route::Route(RouteSettings settings, Builder builder, Kind kind)
    : _settings(std::move(settings)), _builder(std::move(builder)), _kind(kind) {
    if (_settings.name) {
        _requestedName = *_settings.name;
    }
}

Route::~Route() = default;

void Route::build(QWidget* parent) {
    _widget = _builder ? _builder(parent) : new QWidget(parent);
    // A builder may create its widget under a different parent, so the widget is moved under the
    // given one.
    if (_widget->parentWidget() != parent) {
        _widget->setParent(parent);
    }
    _active = true;
}

void Route::finish(const QVariant& result) {
    // A second finish does nothing, so finished fires at most once per build.
    if (!_active) {
        return;
    }
    _active = false;
    emit finished(result);
}

}  // namespace onboarding
