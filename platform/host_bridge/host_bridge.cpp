/*
 * Keeps one handler per channel for the host's calls and wraps outgoing calls, so an answer is
 * dropped once the caller's context object has been destroyed. Carrying calls to and from the host
 * is left to sendToHost.
 */
#include "platform/host_bridge/host_bridge.h"

namespace platform {

void HostBridge::setMethodCallHandler(const QString& channel, HostMethodHandler handler) {
    if (handler) {
        _handlers[channel] = std::move(handler);
    } else {
        // Erasing a channel that has no handler does nothing.
        _handlers.erase(channel);
    }
}

bool HostBridge::hasMethodCallHandler(const QString& channel) const {
    return _handlers.count(channel) != 0;
}

void HostBridge::invokeMethod(const QString& channel, const QString& method,
                              const HostValue& argument, const QObject* context,
                              HostReply onAnswer) {
    // Kept apart from the pointer because a QPointer is null both when no context was given and
    // when it was destroyed; only the second case drops the answer.
    const bool guarded = context != nullptr;
    QPointer<const QObject> alive(context);
    sendToHost(channel, HostMethodCall{method, argument},
               [guarded, alive, onAnswer = std::move(onAnswer)](const HostAnswer& answer) {
                   if (!onAnswer || (guarded && alive.isNull())) {
                       return;
                   }
                   onAnswer(answer);
               });
}

void HostBridge::deliverFromHost(const QString& channel, const HostMethodCall& call,
                                 HostReply reply) {
    const auto it = _handlers.find(channel);
    if (it == _handlers.end()) {
        reply(HostAnswer::notImplemented());
        return;
    }
    // A copy, so a handler that replaces its own channel's handler keeps running safely.
    const HostMethodHandler handler = it->second;
    handler(call, std::move(reply));
}

}  // namespace platform
