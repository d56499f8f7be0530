// A worker's message inbox: many senders, one taker, messages in arrival order.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace verification_engine {

template <class Message>
class Inbox {
public:
    // Messages sent after close() are dropped.
    void send(Message message) {
        {
            std::lock_guard lock(_mutex);
            if (_closed) {
                return;
            }
            _messages.push_back(std::move(message));
        }
        _arrived.notify_one();
    }

    // The next message; none once the inbox is closed.
    std::optional<Message> take() {
        std::unique_lock lock(_mutex);
        _arrived.wait(lock, [this] { return _closed || !_messages.empty(); });
        if (_closed) {
            return std::nullopt;
        }
        Message message = std::move(_messages.front());
        _messages.pop_front();
        return message;
    }

    void close() {
        {
            std::lock_guard lock(_mutex);
            _closed = true;
            _messages.clear();
        }
        _arrived.notify_all();
    }

private:
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::deque<Message> _messages;
    bool _closed = false;
};

}  // namespace verification_engine
