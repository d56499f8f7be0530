/*
 * Holds what a test steers in the sandbox: faults keyed by normalised path, and the numbered
 * record of requests with how each answer ended. faultFromJson turns a control message into a
 * Fault and checks its ranges. setFault stores the fault, and take hands out a copy for each
 * request, counting down limited uses. record numbers a request as pending, answered later marks
 * it sent or dropped, and overtaken compares against the newest number on a path. Every member
 * takes the one mutex, and pause and stop share it with a condition variable so that waits end
 * when the sandbox stops.
 */
#include "sandbox/steering.h"

#include <stdexcept>

namespace sandbox {

std::string normalisePath(const std::string& path) {
    std::string out;
    // Worked example for "//user-api//a/?x=1": the query goes, leading and doubled slashes are
    // skipped and the trailing slash is dropped, giving "user-api/a".
    const std::string p = path.substr(0, path.find('?'));
    for (char c : p) {
        if (c == '/' && (out.empty() || out.back() == '/'))
            continue;
        out += c;
    }
    if (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

Fault faultFromJson(const Json& spec) {
    static const std::map<std::string, Fault::Kind> kinds = {
        {"delay", Fault::Kind::Delay},     {"http500", Fault::Kind::Http500},
        {"notJson", Fault::Kind::NotJson}, {"wrongJsonType", Fault::Kind::WrongJsonType},
        {"drop", Fault::Kind::Drop},       {"answer", Fault::Kind::Answer},
        {"endless", Fault::Kind::Endless}, {"held", Fault::Kind::Held},
    };
    Fault f;
    // A missing or unknown kind is refused; every other member has a default.
    const auto kind = kinds.find(spec.value("kind", std::string()));
    if (kind == kinds.end())
        throw std::invalid_argument("unknown fault kind");
    f.kind = kind->second;
    f.delay = std::chrono::milliseconds(spec.value("delayMs", 0));
    if (f.delay.count() < 0)
        throw std::invalid_argument("negative delay");
    f.afterHeaders = spec.value("afterHeaders", false);
    f.releasedBy = normalisePath(spec.value("releasedBy", std::string()));
    f.member = spec.value("member", std::string());
    // The status is checked even for kinds that send no answer, so an out-of-range status refuses
    // any fault.
    f.status = spec.value("status", 200);
    if (f.status < 100 || f.status > 599)
        throw std::invalid_argument("bad HTTP status");
    // bodyBase64 wins over body when both are given, and base64 that cannot be read is an error
    // rather than an empty body.
    if (spec.contains("bodyBase64")) {
        // Bodies travel as base64 so that a test can send bytes that are not UTF-8.
        auto body = fromBase64(spec.value("bodyBase64", std::string()));
        if (!body)
            throw std::invalid_argument("bodyBase64 is not base64");
        f.body = std::move(*body);
    } else {
        f.body = spec.value("body", std::string());
    }
    f.contentType = spec.value("contentType", std::string("application/json"));
    // Spaces are valid after a JSON text and compress to almost nothing: a large answer that
    // costs the steering channel only its size. Bounded so that a slip cannot take the memory.
    const auto padTo = spec.value("padTo", static_cast<std::int64_t>(0));
    if (padTo < 0 || padTo > 256 * 1024 * 1024)
        throw std::invalid_argument("padTo out of range");
    f.padTo = static_cast<std::size_t>(padTo);
    // Padding never shortens: a body already as long as padTo stays as it is.
    if (f.body.size() < f.padTo)
        f.body.append(f.padTo - f.body.size(), ' ');
    // times counts uses. take never counts down the default -1 or a 0, so such a fault lasts until
    // it is cleared.
    f.times = spec.value("times", -1);
    return f;
}

void Steering::setFault(const std::string& path, Fault fault) {
    std::lock_guard lock(_mutex);
    // Setting a path again replaces its fault.
    _faults[path == "*" ? path : normalisePath(path)] = std::move(fault);
}

void Steering::clearFault(const std::string& path) {
    std::lock_guard lock(_mutex);
    _faults.erase(path == "*" ? path : normalisePath(path));
}

void Steering::clearFaults() {
    std::lock_guard lock(_mutex);
    _faults.clear();
}

std::optional<Fault> Steering::take(const std::string& path) {
    std::lock_guard lock(_mutex);
    auto it = _faults.find(path);
    // A fault for the exact path wins over the "*" one.
    if (it == _faults.end())
        it = _faults.find("*");
    if (it == _faults.end())
        return std::nullopt;
    Fault f = it->second;
    // The copy is taken before counting, so the last use still gets the fault: with times 1 the
    // fault is returned once and then erased.
    if (it->second.times > 0 && --it->second.times == 0)
        _faults.erase(it);
    return f;
}

std::uint64_t Steering::record(Json request) {
    std::lock_guard lock(_mutex);
    // Numbers start at 1 and only grow.
    request["number"] = ++_lastNumber;
    request["answer"] = "pending";
    // _newestOnPath keeps the last number per path even after clearRequests empties the record,
    // and overtaken reads it.
    _newestOnPath[request.value("path", std::string())] = _lastNumber;
    _requests.push_back(std::move(request));
    return _lastNumber;
}

void Steering::answered(std::uint64_t number, bool sent) {
    std::lock_guard lock(_mutex);
    // Newest first: the answer ends soon after its request arrived. A request cleared from the
    // record in between is no longer there to mark.
    for (auto it = _requests.rbegin(); it != _requests.rend(); ++it) {
        if ((*it)["number"] == number) {
            (*it)["answer"] = sent ? "sent" : "dropped";
            return;
        }
    }
}

bool Steering::overtaken(const std::string& path, std::uint64_t number) const {
    std::lock_guard lock(_mutex);
    const auto newest = _newestOnPath.find(path);
    return newest != _newestOnPath.end() && newest->second > number;
}

Json Steering::requests() const {
    std::lock_guard lock(_mutex);
    Json list = Json::array();
    for (const auto& r : _requests)
        list.push_back(r);
    return list;
}

Json Steering::answers() const {
    std::lock_guard lock(_mutex);
    Json list = Json::array();
    for (const auto& r : _requests)
        list.push_back(Json{{"path", r["path"]}, {"answer", r["answer"]}});
    return list;
}

void Steering::clearRequests() {
    std::lock_guard lock(_mutex);
    _requests.clear();
}

bool Steering::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(_mutex);
    // wait_for returns the predicate, which is true once stopping is set. Negated, pause is true
    // only when the whole duration passed, and false at once if stop was already called.
    return !_wake.wait_for(lock, duration, [this] { return _stopping; });
}

void Steering::stop() {
    {
        std::lock_guard lock(_mutex);
        // The flag is set under the mutex so that a pause checking it cannot miss the notification
        // that follows.
        _stopping = true;
    }
    _wake.notify_all();
}

}  // namespace sandbox
