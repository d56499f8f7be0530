// Routes every request to its service by the base path, records it and applies the faults
// that tests set for its path.
#pragma once

#include "sandbox/service.h"
#include "sandbox/steering.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace sandbox {

struct Connection;
class HttpsServer;

struct Mount {
    std::string name;    // "onboarding", "tarsk"
    std::string prefix;  // "/onboarding/", "/tarsk/"
    Service* service;
};

class Dispatcher {
public:
    Dispatcher(Steering& steering, std::vector<Mount> mounts);
    void install(HttpsServer& server);

private:
    void handle(const httplib::Request& req, httplib::Response& res);
    void answerError(const httplib::Request& req, httplib::Response& res);
    // Does what a fault does before the service answers: true when that has answered the
    // request or dropped its connection, false when the service answers it now.
    bool answeredByFault(const Fault& fault, Connection& connection, Service& service,
                         const Exchange& exchange, httplib::Response& res);
    // Sends the headers at once and the body after `delay`, unless the client leaves first.
    void answerWithHeldBody(httplib::Response& res, Answer answer, std::chrono::milliseconds delay,
                            Connection& connection);
    // Waits out a delay; false when the sandbox stops or the client leaves first.
    bool hold(const Connection& connection, std::chrono::milliseconds delay);
    // Waits until `released` holds; false when the sandbox stops or the client leaves first.
    bool holdUntil(const Connection& connection, const std::function<bool()>& released);
    const Mount* mountFor(const std::string& rawPath, std::string& rest) const;
    void record(const Mount* mount, const WireRequest& wire, const std::string& path,
                const MultipartResult* form);

    Steering& _steering;
    std::vector<Mount> _mounts;
};

}  // namespace sandbox
