/*
 * Routes each request to the service whose mount prefix begins its raw target, after recording it
 * with Steering and applying whatever fault Steering gives for its normalised path. handle builds
 * the Exchange from the connection's raw bytes and records it. It then lets answeredByFault
 * answer, drop or hold the request before the service runs, and a wrong-type or after-header fault
 * reshapes the service's answer afterwards. Requests the HTTP layer refuses reach answerError,
 * which records them the same way. The record number kept on the Connection links a request to its
 * onAnswered report and to held faults.
 */
#include "sandbox/dispatcher.h"

#include "sandbox/https_server.h"
#include "sandbox/log_line.h"

#include <poll.h>

#include <iostream>
#include <memory>

namespace sandbox {
namespace {

// Turns the named member (dotted: "data.showData") into a value of another JSON type.
void spoil(Json& root, const std::string& member) {
    // Walks the dotted name one key at a time: for "data.showData" the first key is "data" (dot at
    // 4), then "showData" from index 5 with dot npos, where the leaf is changed.
    Json* node = &root;
    size_t start = 0;
    while (true) {
        const auto dot = member.find('.', start);
        const std::string key = member.substr(start, dot - start);
        // A step that is not an object becomes an empty object, so the path always exists
        // afterwards; an array or scalar that stood there is lost.
        if (!node->is_object())
            *node = Json::object();
        Json& child = (*node)[key];
        if (dot == std::string::npos) {
            // Each JSON type maps to another: string to number, number to string, boolean to the
            // string "true", object or array to "x", and null (also what operator[] creates for a
            // missing key) to a number.
            if (child.is_string()) {
                child = 12345;
            } else if (child.is_number()) {
                child = "12345";
            } else if (child.is_boolean()) {
                child = "true";
            } else if (child.is_structured()) {
                child = "x";
            } else {
                child = 12345;
            }
            return;
        }
        node = &child;
        start = dot + 1;
    }
}

// The answer with its status member (or the named one) of another JSON type; an answer that is
// not JSON stays as it is.
void spoilAnswer(Answer& answer, const std::string& member) {
    Json body = Json::parse(answer.body, nullptr, false);
    if (!body.is_discarded()) {
        spoil(body, member);
        answer.body = body.dump();
    }
}

// The client has closed its side (it gave up waiting): holding its answer serves nobody.
bool peerLeft(const Connection& connection) {
    pollfd p{connection.socket, POLLRDHUP, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// HTTP 200 whose chunked JSON body never ends: the client must stop reading by itself. The
// server stops writing when the client goes.
void answerEndlessly(httplib::Response& res) {
    res.status = 200;
    res.set_chunked_content_provider(
        "application/json", [](size_t offset, httplib::DataSink& sink) {
            // The first call (offset 0) writes the opening of a JSON string, and every later call
            // adds 64 KiB of spaces. sink.done is never called, so the body ends only when a write
            // fails after the client goes.
            static const std::string chunk = std::string(64 * 1024, ' ');
            if (offset == 0) {
                const std::string head = R"({"status":"SUCCESS","data":")";
                return sink.write(head.data(), head.size());
            }
            return sink.write(chunk.data(), chunk.size());
        });
}

void put(httplib::Response& res, const Answer& answer) {
    res.status = answer.status;
    res.set_content(answer.body, answer.contentType.c_str());
}

}  // namespace

Dispatcher::Dispatcher(Steering& steering, std::vector<Mount> mounts)
    : _steering(steering), _mounts(std::move(mounts)) {}

void Dispatcher::install(HttpsServer& server) {
    server.onAnswered([this](const Connection& connection, bool sent) {
        _steering.answered(connection.record, sent);
    });
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        handle(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Patch(".*", handler);
    server.Delete(".*", handler);
    server.Options(".*", handler);
    server.set_error_handler(httplib::Server::HandlerWithResponse(
        [this](const httplib::Request& req, httplib::Response& res) {
            answerError(req, res);
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler(
        [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
            // A fault of the sandbox itself: said loudly, answered as a service failure.
            std::string what = "unknown exception";
            try {
                std::rethrow_exception(ep);
            } catch (const std::exception& e) {
                what = e.what();
            } catch (...) {
            }
            sandbox::logLine("sandbox: internal error on " + req.path + ": " + what);
            res.status = 500;
            res.set_content(
                R"({"status":"FAIL","code":"SANDBOX_ERROR","message":"Sandbox internal error"})",
                "application/json");
        });
    server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
        // The query may hold a session token (the contract page), so only the path is written.
        sandbox::logLine("sandbox: " + req.method + ' ' + req.path + " -> " +
                         std::to_string(res.status));
    });
}

bool Dispatcher::hold(const Connection& connection, std::chrono::milliseconds delay) {
    const auto end = std::chrono::steady_clock::now() + delay;
    return holdUntil(connection, [end] { return std::chrono::steady_clock::now() >= end; });
}

bool Dispatcher::holdUntil(const Connection& connection, const std::function<bool()>& released) {
    // Works in 20 ms steps: a false from _steering.pause ends the wait, and so does the client
    // closing its side. The condition is tested before the first pause, so one that already holds
    // returns at once.
    while (!released()) {
        if (!_steering.pause(std::chrono::milliseconds(20)))
            return false;
        if (peerLeft(connection))
            return false;
    }
    return true;
}

const Mount* Dispatcher::mountFor(const std::string& rawPath, std::string& rest) const {
    for (const auto& m : _mounts) {
        // The first mount in order whose whole prefix starts the path wins, trailing slash
        // included: with "/onboarding/", "/onboarding/user-api/x" gives rest "user-api/x", while
        // "/onboarding" matches nothing.
        if (rawPath.compare(0, m.prefix.size(), m.prefix) == 0) {
            rest = rawPath.substr(m.prefix.size());
            return &m;
        }
    }
    return nullptr;
}

void Dispatcher::record(const Mount* mount, const WireRequest& wire, const std::string& path,
                        const MultipartResult* form) {
    if (Connection* c = currentConnection()) {
        // Only the first call for a request records it; process_and_close_socket clears the flag
        // before each request, and without a Connection every call records.
        if (c->recorded)
            return;
        c->recorded = true;
    }
    Json r;
    r["service"] = mount ? mount->name : std::string();
    r["method"] = wire.method;
    r["target"] = wire.target;
    r["path"] = path;
    const auto q = wire.target.find('?');
    r["query"] = q == std::string::npos ? std::string() : wire.target.substr(q + 1);
    Json headers = Json::array();
    // Headers keep the order and repetition of the raw request as [name, value] pairs; the body
    // and part contents are base64, so binary uploads fit in JSON.
    for (const auto& [k, v] : wire.headers)
        headers.push_back(Json::array({k, v}));
    r["headers"] = std::move(headers);
    r["body"] = base64(wire.body);
    Json parts = Json::array();
    if (form) {
        for (const auto& p : form->parts) {
            parts.push_back(Json{{"name", p.name},
                                 {"fileName", p.fileName},
                                 {"contentType", p.contentType},
                                 {"size", p.content.size()},
                                 {"content", base64(p.content)}});
        }
    }
    r["parts"] = std::move(parts);
    const std::uint64_t number = _steering.record(std::move(r));
    if (Connection* c = currentConnection())
        c->record = number;
}

void Dispatcher::handle(const httplib::Request& req, httplib::Response& res) {
    Connection* connection = currentConnection();
    const auto wire = connection ? parseWireRequest(connection->raw) : std::nullopt;
    if (!wire) {
        res.status = 400;
        res.set_content(R"({"status":"FAIL","code":"BAD_REQUEST","message":"Bad request"})",
                        "application/json");
        return;
    }
    // Routing uses the target as sent, cut at the first '?'; only the part after the mount prefix
    // goes through normalisePath.
    const std::string rawPath = wire->target.substr(0, wire->target.find('?'));
    std::string rest;
    const Mount* mount = mountFor(rawPath, rest);
    Exchange exchange{req, *wire, normalisePath(rest), false, {}};
    const auto contentType = wire->header("Content-Type");
    if (contentType && mediaType(*contentType).rfind("multipart/", 0) == 0) {
        exchange.multipart = true;
        exchange.form = parseMultipart(*contentType, wire->body);
    }
    // Recorded before the mount check, so requests to unknown prefixes are listed too with an
    // empty service name, and before the fault, so a held fault finds this request's number on the
    // connection.
    record(mount, *wire, exchange.path, exchange.multipart ? &exchange.form : nullptr);
    if (!mount) {
        res.status = 404;
        res.set_content(
            R"({"status":"FAIL","code":"NOT_FOUND","message":"No service at this address"})",
            "application/json");
        return;
    }
    const auto fault = _steering.take(exchange.path);
    Service& service = *mount->service;
    // A fault that answered or dropped ends the request here, and the service never sees it.
    if (fault && answeredByFault(*fault, *connection, service, exchange, res))
        return;
    Answer answer = service.handle(exchange);
    // The service answers first and its answer is spoiled afterwards; with no member named in the
    // fault, the service's own status member is the one changed.
    if (fault && fault->kind == Fault::Kind::WrongJsonType)
        spoilAnswer(answer, fault->member.empty() ? service.statusMember() : fault->member);
    // A delay after the headers needs the finished answer, so it is handled here and not in
    // answeredByFault.
    if (fault && fault->kind == Fault::Kind::Delay && fault->afterHeaders) {
        answerWithHeldBody(res, std::move(answer), fault->delay, *connection);
        return;
    }
    put(res, answer);
}

bool Dispatcher::answeredByFault(const Fault& fault, Connection& connection, Service& service,
                                 const Exchange& exchange, httplib::Response& res) {
    switch (fault.kind) {
        case Fault::Kind::Drop:
            dropConnection(connection);
            return true;
        case Fault::Kind::Http500:
            put(res, service.error(exchange, 500, "INTERNAL_ERROR",
                                   "Hệ thống đang bận, vui lòng thử lại sau"));
            return true;
        case Fault::Kind::NotJson:
            put(res, Answer{200, "<html><body><h1>Service unavailable</h1></body></html>",
                            "text/html; charset=utf-8"});
            return true;
        case Fault::Kind::Answer:
            put(res, Answer{fault.status, fault.body, fault.contentType});
            return true;
        case Fault::Kind::Endless:
            answerEndlessly(res);
            return true;
        case Fault::Kind::Delay:
            // A delay before the headers waits here and returns false, so the service still
            // answers. A stop or a departing client turns it into a drop instead. A delay after
            // the headers does nothing at this point.
            if (!fault.afterHeaders && !hold(connection, fault.delay)) {
                dropConnection(connection);
                return true;
            }
            return false;
        case Fault::Kind::Held: {
            // Released by no clock: only by a later request on the path it names, or by the
            // client's leaving (its own time-out, on the test's clock).
            const std::string& releasedBy = fault.releasedBy;
            // This request's own record number, set by record in handle; _steering.overtaken is
            // asked about releasedBy with it on every 20 ms step.
            const std::uint64_t number = connection.record;
            const auto released = [&] {
                return !releasedBy.empty() && _steering.overtaken(releasedBy, number);
            };
            if (!holdUntil(connection, released)) {
                dropConnection(connection);
                return true;
            }
            return false;
        }
        case Fault::Kind::WrongJsonType:
            return false;
    }
    return false;
}

void Dispatcher::answerWithHeldBody(httplib::Response& res, Answer answer,
                                    std::chrono::milliseconds delay, Connection& connection) {
    res.status = answer.status;
    // The body moves into a shared string so that the provider lambda, which runs after this
    // method returns, keeps it alive.
    auto body = std::make_shared<std::string>(std::move(answer.body));
    res.set_content_provider(body->size(), answer.contentType,
                             [this, body, delay, connection = &connection](
                                 size_t offset, size_t length, httplib::DataSink& sink) {
                                 // The provider may be called for several pieces, and only the one
                                 // at offset 0 waits. A failed wait drops the connection and
                                 // returns false, which ends the answer.
                                 if (offset == 0 && !hold(*connection, delay)) {
                                     dropConnection(*connection);
                                     return false;
                                 }
                                 sink.write(body->data() + offset, length);
                                 return true;
                             });
}

void Dispatcher::answerError(const httplib::Request& req, httplib::Response& res) {
    // Reached for requests the HTTP layer refused before any handler ran (such as a malformed
    // multipart body); an answer a service already wrote is left alone.
    if (!res.body.empty() || res.content_provider_)
        return;
    Connection* connection = currentConnection();
    const auto wire = connection ? parseWireRequest(connection->raw) : std::nullopt;
    std::string rest;
    const Mount* mount =
        wire ? mountFor(wire->target.substr(0, wire->target.find('?')), rest) : nullptr;
    if (wire) {
        const auto contentType = wire->header("Content-Type");
        MultipartResult form;
        if (contentType && mediaType(*contentType).rfind("multipart/", 0) == 0) {
            form = parseMultipart(*contentType, wire->body);
        }
        record(mount, *wire, normalisePath(rest), &form);
    }
    const std::string code = res.status == 404 ? "NOT_FOUND" : "BAD_REQUEST";
    const std::string message = "Yêu cầu không hợp lệ";
    if (mount && wire) {
        Exchange exchange{req, *wire, normalisePath(rest), false, {}};
        // Inside a known service, the error takes that service's body shape and keeps the status
        // the library set (404 as NOT_FOUND, any other as BAD_REQUEST). Elsewhere, a generic JSON
        // body is set under that same status.
        put(res, mount->service->error(exchange, res.status, code, message));
    } else {
        res.set_content(R"({"status":"FAIL","code":")" + code + R"(","message":"Bad request"})",
                        "application/json");
    }
}

}  // namespace sandbox
