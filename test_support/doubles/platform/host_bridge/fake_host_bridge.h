// The tests' host: records every call the module makes and every dismissal, lets the test answer
// those calls (or leave them pending), and calls the module's channel handlers as a host would.
#pragma once

#include "platform/host_bridge/host_bridge.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

class FakeHostBridge final : public HostBridge {
    Q_OBJECT
public:
    struct RecordedCall {
        QString channel;
        QString method;
        HostValue argument;
        bool answered = false;
    };

    explicit FakeHostBridge(QObject* parent = nullptr) : HostBridge(parent) {}

    // Answers every later call on that channel at once with that answer (like the demo's
    // --answer); calls already pending stay pending.
    void setAutoAnswer(const QString& channel, HostAnswer answer);
    void clearAutoAnswer(const QString& channel);
    // Runs inside every later call of the module, once it is recorded and before any automatic
    // answer, as a host app's own code would: it may delete the module's view or the whole
    // module. An empty action ends that.
    void setOnCall(std::function<void(const RecordedCall& call)> action) {
        _onCall = std::move(action);
    }

    const std::vector<RecordedCall>& calls() const { return _calls; }
    // Calls on one channel, in order.
    std::vector<RecordedCall> callsOn(const QString& channel) const;
    // Answers the call at that index of calls(); false if it does not exist or was answered.
    bool answer(std::size_t index, const HostAnswer& answer);
    // Answers the oldest unanswered call on that channel; false if there is none.
    bool answerNext(const QString& channel, const HostAnswer& answer);
    void clearCalls();

    int dismissCount() const { return _dismissCount; }
    void dismiss() override;
    // Runs inside every later dismiss(), once it has been counted, as a host app's own code
    // would: it may delete the module's view or the whole module. An empty action ends that.
    void setOnDismiss(std::function<void()> action) { _onDismiss = std::move(action); }

    // Calls the module's handler on that channel as the host would. The reply is returned if
    // the handler answered before returning; a later reply lands in lastReplyFromModule().
    std::optional<HostAnswer> callModule(const QString& channel, const QString& method,
                                         const HostValue& argument = {});
    const std::optional<HostAnswer>& lastReplyFromModule() const { return _lastReply; }

protected:
    void sendToHost(const QString& channel, const HostMethodCall& call,
                    HostReply onAnswer) override;

private:
    std::vector<RecordedCall> _calls;
    std::vector<HostReply> _pending;
    std::map<QString, HostAnswer> _autoAnswers;
    std::optional<HostAnswer> _lastReply;
    std::function<void(const RecordedCall&)> _onCall;
    std::function<void()> _onDismiss;
    int _dismissCount = 0;
};

}  // namespace platform
