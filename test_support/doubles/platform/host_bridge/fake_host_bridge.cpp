#include "platform/host_bridge/fake_host_bridge.h"

#include <QPointer>

#include <memory>

namespace platform {

void FakeHostBridge::setAutoAnswer(const QString& channel, HostAnswer answer) {
    _autoAnswers.insert_or_assign(channel, std::move(answer));
}

void FakeHostBridge::clearAutoAnswer(const QString& channel) {
    _autoAnswers.erase(channel);
}

std::vector<FakeHostBridge::RecordedCall> FakeHostBridge::callsOn(const QString& channel) const {
    std::vector<RecordedCall> result;
    for (const auto& call : _calls) {
        if (call.channel == channel) {
            result.push_back(call);
        }
    }
    return result;
}

bool FakeHostBridge::answer(std::size_t index, const HostAnswer& answer) {
    if (index >= _calls.size() || _calls[index].answered) {
        return false;
    }
    _calls[index].answered = true;
    // Moved out first: the module's answer handler may make new calls that grow the lists.
    HostReply reply = std::move(_pending[index]);
    _pending[index] = nullptr;
    if (reply) {
        reply(answer);
    }
    return true;
}

bool FakeHostBridge::answerNext(const QString& channel, const HostAnswer& answer) {
    for (std::size_t i = 0; i < _calls.size(); ++i) {
        if (_calls[i].channel == channel && !_calls[i].answered) {
            return this->answer(i, answer);
        }
    }
    return false;
}

void FakeHostBridge::clearCalls() {
    _calls.clear();
    _pending.clear();
}

void FakeHostBridge::dismiss() {
    ++_dismissCount;
    emit dismissRequested();
    if (_onDismiss) {
        // A copy: the action may replace itself from inside.
        const std::function<void()> action = _onDismiss;
        action();
    }
}

std::optional<HostAnswer> FakeHostBridge::callModule(const QString& channel, const QString& method,
                                                     const HostValue& argument) {
    _lastReply.reset();
    // Shared, because a handler that answers later runs the reply after this frame is gone.
    auto replied = std::make_shared<bool>(false);
    QPointer<FakeHostBridge> self(this);
    deliverFromHost(channel, HostMethodCall{method, argument},
                    [self, replied](const HostAnswer& answer) {
                        *replied = true;
                        if (self) {
                            self->_lastReply = answer;
                        }
                    });
    return *replied ? _lastReply : std::nullopt;
}

void FakeHostBridge::sendToHost(const QString& channel, const HostMethodCall& call,
                                HostReply onAnswer) {
    _calls.push_back(RecordedCall{channel, call.method, call.argument, false});
    _pending.push_back(std::move(onAnswer));
    // The automatic answer is this call's, whatever calls the action makes after it.
    const std::size_t index = _calls.size() - 1;
    if (_onCall) {
        // Copies: the action may replace itself or clear the calls from inside.
        const auto action = _onCall;
        const RecordedCall recorded = _calls.back();
        action(recorded);
    }
    const auto automatic = _autoAnswers.find(channel);
    if (automatic != _autoAnswers.end()) {
        const HostAnswer automaticAnswer = automatic->second;
        answer(index, automaticAnswer);
    }
}

}  // namespace platform
