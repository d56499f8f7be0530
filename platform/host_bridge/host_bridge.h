// The module's side of the host channels: named channels carrying method calls with at most one
// argument in both directions, and the system request that dismisses the module's view.
//
// The module registers one handler per channel for the host's calls and calls the host with
// `invokeMethod`. Every answer may come later or never (a host that never answers leaves the
// call pending); answers arrive on the UI thread. "No argument" is the null value.
#pragma once

#include "platform/host_bridge/host_value.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>

namespace platform {

// What a method call produced: success with a value (null for an empty success), an error with
// a code and message, or "not implemented" (no handler on that channel).
class HostAnswer {
public:
    enum class Kind { success, error, notImplemented };

    static HostAnswer success(HostValue value = {}) {
        return HostAnswer(Kind::success, std::move(value), {}, {});
    }
    static HostAnswer error(QString code, QString message = {}) {
        return HostAnswer(Kind::error, {}, std::move(code), std::move(message));
    }
    static HostAnswer notImplemented() { return HostAnswer(Kind::notImplemented, {}, {}, {}); }

    Kind kind() const { return _kind; }
    bool isSuccess() const { return _kind == Kind::success; }
    bool isError() const { return _kind == Kind::error; }
    bool isNotImplemented() const { return _kind == Kind::notImplemented; }
    const HostValue& value() const { return _value; }
    const QString& errorCode() const { return _code; }
    const QString& errorMessage() const { return _message; }
    // A success whose value is exactly this text: the host's "true" is text, and a boolean
    // true is not the same answer.
    bool isText(QStringView text) const {
        return isSuccess() && _value.isText() && _value.toText() == text;
    }

    bool operator==(const HostAnswer&) const = default;

private:
    HostAnswer(Kind kind, HostValue value, QString code, QString message)
        : _kind(kind),
          _value(std::move(value)),
          _code(std::move(code)),
          _message(std::move(message)) {}

    Kind _kind;
    HostValue _value;
    QString _code;
    QString _message;
};

struct HostMethodCall {
    QString method;
    HostValue argument;
};

using HostReply = std::function<void(const HostAnswer&)>;
// Handles one call from the host; it must call `reply` exactly once, now or later.
using HostMethodHandler = std::function<void(const HostMethodCall& call, HostReply reply)>;

class HostBridge : public QObject {
    Q_OBJECT
public:
    explicit HostBridge(QObject* parent = nullptr) : QObject(parent) {}
    ~HostBridge() override = default;

    // Replaces the handler of that channel; an empty handler removes it, so the host's calls on
    // it are answered "not implemented" again.
    void setMethodCallHandler(const QString& channel, HostMethodHandler handler);
    bool hasMethodCallHandler(const QString& channel) const;

    // Calls the host. `onAnswer` runs once if the host answers; when `context` is given and has
    // been destroyed by then, the answer is dropped, so a late answer never reaches a gone screen.
    void invokeMethod(const QString& channel, const QString& method, const HostValue& argument = {},
                      const QObject* context = nullptr, HostReply onAnswer = {});

    // Asks the system to dismiss the module's view (the host app's screen takes over).
    //
    // This runs the host's own code, which may delete the module's view, or the whole module,
    // before it returns (the module deletes its view when it goes). The module's screens and
    // models, the caller's own object among them, may then have gone: a caller touches nothing
    // of the module after this call unless it has checked that what it touches still stands.
    virtual void dismiss() = 0;

signals:
    void dismissRequested();

protected:
    // The implementation carries the call to the host and later calls `onAnswer` (or never).
    virtual void sendToHost(const QString& channel, const HostMethodCall& call,
                            HostReply onAnswer) = 0;

    // Hands a call of the host to the module's handler of that channel; without one the reply is
    // "not implemented". Implementations call this for every incoming call.
    void deliverFromHost(const QString& channel, const HostMethodCall& call, HostReply reply);

private:
    std::map<QString, HostMethodHandler> _handlers;
};

}  // namespace platform
