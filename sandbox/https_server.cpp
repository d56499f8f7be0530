/*
 * Serves HTTP over TLS by replacing the library's per-socket loop: each accepted socket gets a TLS
 * handshake, a Connection and a TlsStream through which the library parses and answers requests.
 * Every byte the stream decrypts is appended to the Connection's raw buffer. The thread-local
 * pointer lets handlers on the serving thread reach that buffer and drop the connection. After
 * each recorded request, the onAnswered observer hears whether its answer went out.
 */
#include "sandbox/https_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace sandbox {
namespace {

// Set only while process_and_close_socket serves its socket, so a handler on that thread finds its
// own Connection.
thread_local Connection* tlsConnection = nullptr;

bool waitFor(int sock, short events, int timeoutMs) {
    pollfd p{sock, events, 0};
    int r;
    do {
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    // Hangup and error count as ready, so the read or write that follows fails promptly instead of
    // waiting out its timeout.
    return r > 0 && (p.revents & (events | POLLHUP | POLLERR)) != 0;
}

void address(int sock, bool peer, std::string& ip, int& port) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int r = peer ? ::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len)
                       : ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len);
    ip.clear();
    port = 0;
    // Only IPv4 addresses are reported; any other family or a failed call leaves an empty IP and
    // port 0.
    if (r != 0 || addr.ss_family != AF_INET)
        return;
    const auto* in = reinterpret_cast<const sockaddr_in*>(&addr);
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
    ip = text;
    port = ntohs(in->sin_port);
}

class TlsStream : public httplib::Stream {
public:
    TlsStream(SSL* ssl, Connection& connection, int readTimeoutMs, int writeTimeoutMs)
        : _ssl(ssl), _c(connection), _readMs(readTimeoutMs), _writeMs(writeTimeoutMs) {}

    bool is_readable() const override {
        // Bytes OpenSSL has already decrypted and buffered are invisible to poll, so SSL_pending
        // is checked first.
        return !_c.dropped && (SSL_pending(_ssl) > 0 || waitFor(_c.socket, POLLIN, _readMs));
    }
    bool is_writable() const override {
        return !_c.dropped && waitFor(_c.socket, POLLOUT, _writeMs);
    }
    ssize_t read(char* ptr, size_t size) override {
        if (!is_readable())
            return -1;
        const int n = SSL_read(_ssl, ptr, static_cast<int>(size));
        if (n <= 0)
            return -1;
        // Everything the library reads passes through here, which is how Connection::raw collects
        // the request as sent.
        _c.raw.append(ptr, static_cast<size_t>(n));
        return n;
    }
    ssize_t write(const char* ptr, size_t size) override {
        if (_c.dropped || size == 0)
            return _c.dropped ? -1 : 0;
        const int n = SSL_write(_ssl, ptr, static_cast<int>(size));
        return n > 0 ? n : -1;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        address(_c.socket, true, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        address(_c.socket, false, ip, port);
    }
    socket_t socket() const override { return _c.socket; }

private:
    SSL* _ssl;
    Connection& _c;
    int _readMs;
    int _writeMs;
};

}  // namespace

Connection* currentConnection() {
    return tlsConnection;
}

void dropConnection(Connection& connection) {
    // The flag makes the TLS stream refuse further reads and writes; the socket shutdown wakes any
    // blocked poll, and the peer sees the connection end.
    connection.dropped = true;
    ::shutdown(connection.socket, SHUT_RDWR);
}

HttpsServer::HttpsServer(const TlsIdentity& identity) {
    _ctx = SSL_CTX_new(TLS_server_method());
    if (!_ctx)
        throw std::runtime_error("cannot create the TLS context");
    SSL_CTX_set_min_proto_version(_ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(_ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    if (SSL_CTX_use_certificate(_ctx, identity.certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(_ctx, identity.key.get()) != 1 ||
        SSL_CTX_check_private_key(_ctx) != 1) {
        // The context is freed and nulled before throwing, so no half-configured context remains.
        SSL_CTX_free(_ctx);
        _ctx = nullptr;
        throw std::runtime_error("the TLS context refuses the certificate or its key");
    }
}

HttpsServer::~HttpsServer() {
    shutdown();
    SSL_CTX_free(_ctx);
}

void HttpsServer::shutdown() {
    _stopping = true;
    if (is_running())
        stop();
}

bool HttpsServer::waitForRequest(int sock) const {
    // Idle keep-alive connections are watched in short slices so that a shutdown ends them soon.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
    while (!_stopping) {
        // With keep_alive_timeout_sec_ at 5, this is up to about 100 slices of 50 ms.
        if (waitFor(sock, POLLIN, 50))
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
    return false;
}

bool HttpsServer::process_and_close_socket(socket_t sock) {
    Connection connection;
    connection.socket = sock;
    bool served = false;
    SSL* ssl = SSL_new(_ctx);
    if (ssl && SSL_set_fd(ssl, sock) == 1 && SSL_accept(ssl) == 1) {
        TlsStream stream(ssl, connection,
                         static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
                         static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
        tlsConnection = &connection;
        size_t left = keep_alive_max_count_;
        while (left > 0 && !_stopping) {
            --left;
            // Buffered TLS data means a pipelined request has already arrived and needs no wait.
            if (SSL_pending(ssl) == 0 && !waitForRequest(sock))
                break;
            // Per-request state is reset so that raw and the record number belong to this request
            // only.
            connection.raw.clear();
            connection.recorded = false;
            connection.record = 0;
            bool closed = false;
            // The connection is marked to close on the last allowed request or once the server is
            // shutting down.
            served = process_request(stream, left == 0 || _stopping, closed,
                                     [ssl](httplib::Request& req) { req.ssl = ssl; });
            // The answer is written (or given up) when the request returns: its bytes are with
            // the kernel, so a client on loopback can read them from here on.
            if (_answered && connection.record != 0)
                _answered(connection, served && !connection.dropped);
            if (!served || closed || connection.dropped)
                break;
        }
        tlsConnection = nullptr;
        // A dropped socket is already shut down, so no TLS close alert is attempted.
        if (!connection.dropped)
            SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

}  // namespace sandbox
