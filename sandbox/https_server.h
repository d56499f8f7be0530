// An HTTP/1.1 server over TLS that keeps, for every request, the bytes exactly as they came:
// the handlers need the headers in the order the client sent them (the HTTP library keeps them
// sorted), and a way to drop the connection without answering.
#pragma once

#include "sandbox/tls_identity.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

namespace sandbox {

// The connection that the calling handler thread serves.
struct Connection {
    int socket = -1;
    std::string raw;  // every byte of the current request read so far: head and body
    bool dropped = false;
    bool recorded = false;     // the current request is in the record already
    std::uint64_t record = 0;  // the current request's number in the record; 0: none
};

// The connection of the calling thread, or nullptr outside a request handler.
Connection* currentConnection();

// Ends the connection at once, without an answer; the server writes nothing more on it.
void dropConnection(Connection& connection);

class HttpsServer : public httplib::Server {
public:
    explicit HttpsServer(const TlsIdentity& identity);  // throws std::runtime_error
    ~HttpsServer() override;
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;

    bool is_valid() const override { return _ctx != nullptr; }
    // Stops accepting, ends idle keep-alive connections and returns once listening stopped.
    void shutdown();
    // Called on the serving thread once a request's answer has gone out whole (`sent`), or the
    // connection ended before it did (a drop, or the client left). Set before listening.
    void onAnswered(std::function<void(const Connection&, bool sent)> observer) {
        _answered = std::move(observer);
    }

private:
    bool process_and_close_socket(socket_t sock) override;
    bool waitForRequest(int sock) const;

    SSL_CTX* _ctx = nullptr;
    std::atomic<bool> _stopping{false};
    std::function<void(const Connection&, bool sent)> _answered;
};

}  // namespace sandbox
