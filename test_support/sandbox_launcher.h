// Starts the sandbox of the bank's two services (onboarding and Tarsk) as a child process on
// loopback HTTPS, and steers it from a test: faults per path, canned answers, the requests it
// received. Needs a QCoreApplication (every Qt test main has one).
//
//   test_support::SandboxService sandbox;
//   ASSERT_TRUE(sandbox.isRunning()) << sandbox.errorString().toStdString();
//   config.setCaCertificates(sandbox.caCertificates());
//   sandbox.setFault("user-api/lead-auth/public/api/register", SandboxFault::http500());
//   ... run the exchange ...
//   auto sent = sandbox.lastRequest("user-api/lead-auth/public/api/register");
//   sandbox.waitUntilAnswered("user-api/lead-auth/public/api/register");  // its answer went out
//
// Paths are given relative to the service's base address, without the query and with leading
// and repeated slashes ignored, so "/user-api/lead-auth/public/api/confirmOTP" and
// "user-api/lead-auth/public/api/confirmOTP" name the same path. Onboarding paths begin with
// "user-api/" (or are "contract", "tutorial"), Tarsk paths with "rest/"; "*" names every path.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace test_support {

// How the sandbox misbehaves on a path. Made with the factory functions below.
struct SandboxFault {
    enum class Kind {
        Delay,          // hold the answer for `delay` (before its headers, or after them)
        Http500,        // HTTP 500 with a FAIL envelope
        NotJson,        // HTTP 200 with an HTML body
        WrongJsonType,  // the normal answer with `member` turned into another JSON type
        Drop,           // close the connection without answering
        Answer,         // answer `status` with `body` of `contentType`
        Endless,        // HTTP 200 with a chunked JSON body that never ends
        Held,           // hold the answer until the client leaves, or `releasedBy` releases it
    };
    Kind kind = Kind::Http500;
    std::chrono::milliseconds delay{0};
    bool afterHeaders = false;  // Delay: send status line and headers first, then hold the body
    QString releasedBy;         // Held: the path whose next request lets the answer go; empty: none
    QString member;             // WrongJsonType: dotted member ("data.showData"); empty: "status"
                                // on the onboarding service, "statusCode" on the Tarsk service
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    qint64 padTo = 0;  // Answer: spaces after `body` up to this many bytes (still JSON, and
                       // compressed well when the client accepts it)
    int times = -1;    // how many of the next requests it hits; -1: all of them

    static SandboxFault delayed(std::chrono::milliseconds d, bool afterHeaders = false);
    static SandboxFault http500();
    static SandboxFault notJson();
    static SandboxFault wrongJsonType(const QString& member = {});
    static SandboxFault drop();
    static SandboxFault endless();
    // Held answers wait for no clock, so that a test on its own clock sets their order: one
    // held() ends only when the client gives up (its time-out); one heldUntilRequestOn(path)
    // goes out whole, as the service answers it, once a request on `path` (its own path, or
    // another) has arrived after it.
    static SandboxFault held();
    static SandboxFault heldUntilRequestOn(const QString& path);
    static SandboxFault answer(int status, const QByteArray& body,
                               const QByteArray& contentType = "application/json");
    // Answer: the body followed by spaces up to `size` bytes.
    SandboxFault& paddedTo(qint64 size) {
        padTo = size;
        return *this;
    }
    SandboxFault& once() {
        times = 1;
        return *this;
    }
};

// One part of a multipart request, as the sandbox parsed it.
struct SandboxRequestPart {
    QString name;         // the field name of Content-Disposition
    QString fileName;     // its filename parameter; empty when it has none
    QString contentType;  // the part's Content-Type header, as sent
    qint64 size = 0;
    QByteArray content;
};

// What became of a request's answer.
enum class SandboxAnswer {
    pending,  // not gone out yet (held by a delay, or still being written)
    sent,     // gone out whole: its bytes are with the client's side of the connection
    dropped,  // the connection ended first: a drop fault, an endless answer, or a client that
              // gave up (a time-out, an abort)
};

// One request as the sandbox received it, recorded before any fault applied.
struct SandboxRequest {
    QString service;  // "onboarding" or "tarsk"
    QString method;
    QString target;  // the request target as sent: path and query, slashes untouched
    QString path;    // relative to the service's base, normalised as described at the top
    QString query;   // after '?', still encoded; empty when there is none
    QList<std::pair<QByteArray, QByteArray>> headers;  // in the order they were sent
    QByteArray body;                                   // exactly as sent
    QList<SandboxRequestPart> parts;                   // for multipart bodies, in order
    SandboxAnswer answer = SandboxAnswer::pending;     // as it was when the record was read

    // The first header of that name (case-insensitive), or an empty value.
    QByteArray header(const QByteArray& name) const;
    bool hasHeader(const QByteArray& name) const;
    QList<QByteArray> headerNames() const;
};

class SandboxService {
public:
    struct Options {
        quint16 port = 0;  // 0: a free port
        QString certFile;  // serve this certificate (with keyFile) instead of making one
        QString keyFile;
        std::chrono::milliseconds startTimeout{10000};
    };

    // The fixed one-time password that the sandbox accepts for both confirmations.
    static constexpr const char* kOneTimePassword = "123456";

    SandboxService();
    explicit SandboxService(const Options& options);
    ~SandboxService();
    SandboxService(const SandboxService&) = delete;
    SandboxService& operator=(const SandboxService&) = delete;

    bool isRunning() const;
    QString errorString() const;

    quint16 port() const;
    // "https://127.0.0.1:<port>/onboarding/" and "https://127.0.0.1:<port>/tarsk/".
    QString baseUrl() const;
    QString tarskBaseUrl() const;
    // The certificate(s) that clients must trust, and nothing else.
    QList<QSslCertificate> caCertificates() const;
    // The default configuration with exactly those CA certificates.
    QSslConfiguration sslConfiguration() const;
    // The tokens the Tarsk service accepts: the host's "tarsk_token_key" and
    // "tarsk_xcsrf_token" settings.
    QString tarskTokenKey() const;
    QString tarskCsrfToken() const;

    // An identity-card number whose confirmed registration answers that progress code: "" (a
    // new application), "1", "2", "3-0", "3-1", "3-2", "3-3", "4-1" or "4-2"; the empty text for
    // any other code (a canned answer serves those).
    static QString pidResumingAt(const QString& lastStep);

    // Replaces any fault on that path. Each call returns only after the sandbox applied it.
    bool setFault(const QString& path, const SandboxFault& fault);
    bool clearFault(const QString& path);
    bool clearFaults();

    QList<SandboxRequest> requests() const;
    QList<SandboxRequest> requests(const QString& path) const;
    std::optional<SandboxRequest> lastRequest(const QString& path) const;
    bool clearRequests();
    // Runs the event loop until at least `count` requests on that path are in the record and
    // the answer of every one of them has ended (sent or dropped, see SandboxAnswer); false when
    // that did not come within the time. A test that a late answer changes nothing waits for
    // this instead of for a fixed time, which a loaded machine may outrun (clearing the record
    // first when it may hold other requests on the path).
    bool waitUntilAnswered(const QString& path, int count = 1,
                           std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

    // Back to a fresh start: no faults, no recorded requests, no registrations or held numbers.
    bool reset();

    // Stops the process (the destructor calls it).
    void stop();

private:
    // Sends one steering command and waits for its answer object (empty when it failed).
    std::optional<QJsonObject> command(QJsonObject json) const;

    std::unique_ptr<QProcess> _process;
    mutable QByteArray _pending;
    mutable int _nextId = 1;
    QString _error;
    quint16 _port = 0;
    QString _baseUrl;
    QString _tarskBaseUrl;
    QList<QSslCertificate> _ca;
    QString _tarskTokenKey;
    QString _tarskCsrfToken;
};

}  // namespace test_support
