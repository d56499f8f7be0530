// One entry of the navigator's stack: the page (or dialog, or bottom sheet) that a route builds,
// the name it carries and the arguments it was pushed with.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace onboarding {

struct RouteSettings {
    // The name the route carries; popping back until a name stops only at routes that carry it.
    std::optional<QString> name;
    // Carried with the route; no screen reads them.
    std::optional<QVariant> arguments;
};

class Route : public QObject {
    Q_OBJECT
public:
    // A page covers what lies below; a popup (dialog, bottom sheet, toast) leaves it visible.
    enum class Kind { page, popup };
    using Builder = std::function<QWidget*(QWidget* parent)>;

    Route(RouteSettings settings, Builder builder, Kind kind = Kind::page);
    ~Route() override;

    const RouteSettings& settings() const { return _settings; }
    bool carriesName(const QString& name) const { return _settings.name == name; }
    // The name asked for when the route was pushed, carried or not (for logs and the host's
    // route report).
    const QString& requestedName() const { return _requestedName; }
    void setRequestedName(const QString& name) { _requestedName = name; }

    Kind kind() const { return _kind; }
    QWidget* widget() const { return _widget; }
    bool isActive() const { return _active; }

    // Intercepts the system back action while this route is on top: the handler returns true
    // when it dealt with the action (the route then stays).
    void setBackHandler(std::function<bool()> handler) { _backHandler = std::move(handler); }
    const std::function<bool()>& backHandler() const { return _backHandler; }

signals:
    // Once, when the route leaves the navigator (popped, replaced or removed), with its result.
    void finished(const QVariant& result);

private:
    friend class Navigator;
    void build(QWidget* parent);
    void finish(const QVariant& result);

    RouteSettings _settings;
    Builder _builder;
    Kind _kind;
    QString _requestedName;
    QPointer<QWidget> _widget;
    std::function<bool()> _backHandler;
    bool _active = false;
};

}  // namespace onboarding
