// A background worker: its own thread and inbox, one request at a time in arrival order.
// The inbox becomes known to the UI side only through the worker's first message (the
// handshake), posted on the UI loop; until then sendPort() is none.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "verification_engine/src/utils/engine_environment.h"
#include "verification_engine/src/utils/inbox.h"
#include "verification_engine/src/utils/thread_name.h"

namespace verification_engine {

template <class Request>
class Worker {
public:
    // `serve` answers one request; it must not throw, but a throw is caught and logged.
    Worker(const EngineEnvironment& env, std::function<void(const Request&)> serve)
        : _dispatcher(env.dispatcher),
          _log(env.log),
          _serve(std::move(serve)),
          _handshake(std::make_shared<Handshake>()) {}

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Ends the worker: requests still queued are dropped, the one in hand is finished.
    ~Worker() {
        if (_inbox) {
            _inbox->close();
        }
        if (_thread.joinable()) {
            _thread.join();
        }
    }

    // Spawns the worker; the handshake arrives on the UI loop later. A worker that cannot
    // be spawned leaves sendPort() none for good.
    void start(const std::string& debugName) {
        if (_inbox) {
            return;
        }
        auto inbox = std::make_shared<Inbox<Request>>();
        try {
            _thread = std::thread([inbox, serve = _serve, dispatcher = _dispatcher,
                                   handshake = std::weak_ptr<Handshake>(_handshake), log = _log,
                                   name = debugName] {
                nameCurrentThread(name);
                dispatcher->post([handshake, inbox] {
                    if (auto h = handshake.lock()) {
                        h->sendPort = inbox;
                    }
                });
                while (auto request = inbox->take()) {
                    try {
                        serve(*request);
                    } catch (const std::exception& error) {
                        if (log) {
                            log(std::string("Error in worker: ") + error.what());
                        }
                    } catch (...) {
                        if (log) {
                            log("Error in worker");
                        }
                    }
                }
            });
            _inbox = std::move(inbox);
        } catch (const std::exception& error) {
            if (_log) {
                _log(std::string("Error while starting worker: ") + error.what());
            }
        }
    }

    std::shared_ptr<Inbox<Request>> sendPort() const { return _handshake->sendPort; }

private:
    struct Handshake {
        std::shared_ptr<Inbox<Request>> sendPort;
    };

    std::shared_ptr<UiDispatcher> _dispatcher;
    LogSink _log;
    std::function<void(const Request&)> _serve;
    std::shared_ptr<Handshake> _handshake;
    std::shared_ptr<Inbox<Request>> _inbox;
    std::thread _thread;
};

}  // namespace verification_engine
