// What tests steer: a fault per path, and the record of every request received.
#pragma once

#include "sandbox/wire.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

struct Fault {
    enum class Kind { Delay, Http500, NotJson, WrongJsonType, Drop, Answer, Endless, Held };
    Kind kind = Kind::Http500;
    std::chrono::milliseconds delay{0};
    bool afterHeaders = false;
    std::string releasedBy;  // Held: the path whose next request releases it; empty: none
    std::string member;
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::size_t padTo = 0;  // Answer: spaces after the body up to this many bytes
    int times = -1;
};

// Reads a fault from its control form; throws std::invalid_argument with a reason.
Fault faultFromJson(const Json& spec);

// A path as the steering and the services name it: no query, no leading or repeated slashes.
std::string normalisePath(const std::string& path);

class Steering {
public:
    void setFault(const std::string& path, Fault fault);
    void clearFault(const std::string& path);
    void clearFaults();
    // The fault that applies to this request, counting one use of it; "*" stands for any path.
    std::optional<Fault> take(const std::string& path);

    // Keeps the request, with its answer pending; answers its number in the record.
    std::uint64_t record(Json request);
    // Notes how the numbered request's answer ended: "sent" whole, or "dropped" before that.
    void answered(std::uint64_t number, bool sent);
    // Whether a request on that path has arrived after the numbered one (whatever has been
    // cleared from the record since).
    bool overtaken(const std::string& path, std::uint64_t number) const;
    Json requests() const;
    // Path and answer of each request, without headers or bodies (cheap to ask for often).
    Json answers() const;
    void clearRequests();

    // Waits, unless the sandbox stops first; false when it stopped.
    bool pause(std::chrono::milliseconds duration);
    void stop();

private:
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::map<std::string, Fault> _faults;
    std::vector<Json> _requests;
    std::uint64_t _lastNumber = 0;
    std::map<std::string, std::uint64_t> _newestOnPath;
};

}  // namespace sandbox
