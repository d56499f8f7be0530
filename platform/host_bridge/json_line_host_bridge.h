// The desktop host bridge: the host is whatever writes and reads JSON lines (the demo host's
// standard input and output). Each line is one JSON object:
//
//   host -> module   {"id": 7, "channel": "config", "method": "set_config", "argument": "..."}
//   module -> host   {"answer": 7, "result": null} | {"answer": 7, "error": {"code", "message"}}
//                    | {"answer": 7, "notImplemented": true}
//   module -> host   {"id": 3, "channel": "close", "method": "close", "argument": {...}}
//   host -> module   {"answer": 3, "result": "true"} (or "error" / "notImplemented")
//   module -> host   {"dismiss": true}
//
// A line that is not JSON, not an object, or lacks what its kind needs is answered with
// {"protocolError": "..."} and changes nothing. So is a line longer than kMaxHostLineBytes (its
// line break not counted) or one whose objects and lists nest deeper than kMaxHostLineDepth:
// neither is parsed at all. "argument" is left out for a call without one
// (the null value) and an absent or null "argument" from the host means no argument.
#pragma once

#include "platform/host_bridge/host_bridge.h"
#include "platform/host_bridge/host_value_json.h"

#include <QByteArray>

#include <cstdint>
#include <functional>
#include <map>

namespace platform {

// The longest line a host may send: 4 MiB, far above any real message (settings and answers are
// a few kilobytes) and a bound on what a hostile writer makes the module hold and parse.
inline constexpr qsizetype kMaxHostLineBytes = qsizetype{4} * 1024 * 1024;
// A line's own object holds values as deep as a host value may be.
inline constexpr int kMaxHostLineDepth = kMaxHostValueDepth + 2;

class JsonLineHostBridge final : public HostBridge {
    Q_OBJECT
public:
    // `writeLine` gets each outgoing line without its line break.
    using LineWriter = std::function<void(const QByteArray& line)>;

    explicit JsonLineHostBridge(LineWriter writeLine, QObject* parent = nullptr);

    // One line from the host (a trailing line break is allowed). Blank lines are skipped.
    void receiveLine(const QByteArray& line);
    // A line that its reader dropped for being longer than kMaxHostLineBytes.
    void receiveOverlongLine();

    // Writes any other line of the same stream (the demo's route reports).
    void writeJson(const Json& line);

    void dismiss() override;

    // Answers every later call on that channel with `answer`, as the host would: on the event
    // loop after the call's line is written, never inside the module's own call.
    void setAutoAnswer(const QString& channel, HostAnswer answer);

    // Calls made by the module that the host has not answered yet.
    std::size_t pendingCallCount() const { return _pending.size(); }

signals:
    // A well-formed call of the host on `channel`, just before the module's handler gets it.
    void callReceived(const QString& channel);

protected:
    void sendToHost(const QString& channel, const HostMethodCall& call,
                    HostReply onAnswer) override;

private:
    void receiveCall(const Json& line);
    void receiveAnswer(const Json& line);
    void protocolError(const QString& message);
    void resolve(std::int64_t id, const HostAnswer& answer);

    LineWriter _writeLine;
    std::int64_t _nextId = 1;
    std::map<std::int64_t, HostReply> _pending;
    std::map<QString, HostAnswer> _autoAnswers;
};

// Helpers of the line format, shared with the demo (its --answer option) and the tests.
Json answerToJson(const HostAnswer& answer);

}  // namespace platform
