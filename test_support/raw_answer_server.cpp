/*
 * Serves HTTPS on loopback and answers each request with fixed bytes. The constructor makes a
 * loopback identity, keeps its issuer as the authority clients trust, and hands each accepted
 * socket to serve(). serve() buffers the reads until the head ends, records its method and target,
 * waits for the declared body, then writes the answer and closes.
 */
#include "test_support/raw_answer_server.h"

#include <QSslSocket>
#include <memory>

#include "sandbox/tls_identity.h"
#include "test_support/loopback_tls_server.h"

namespace test_support {

namespace {

// The body's length that a request head declares (none: no body).
qint64 declaredLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // Header names match in any case, and the trailing '\r' is trimmed away. A missing or
        // unreadable Content-Length gives 0, so the answer goes as soon as the head is in.
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            return line.mid(colon + 1).trimmed().toLongLong();
        }
    }
    return 0;
}

}  // namespace

RawAnswerServer::RawAnswerServer(QByteArray answer) : _answer(std::move(answer)) {
    const sandbox::TlsIdentity identity = sandbox::makeLoopbackIdentity();
    _authority = qtCertificate(identity.issuer.get());
    _server = new LoopbackTlsServer(
        qtCertificate(identity.certificate.get()), qtKey(identity.key.get()),
        [this](QSslSocket* socket) { serve(socket); }, this);
}

bool RawAnswerServer::isListening() const {
    return _server->isListening();
}

QString RawAnswerServer::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1/").arg(_server->port());
}

qsizetype RawAnswerServer::count(const QString& path) const {
    qsizetype n = 0;
    for (const QString& request : _requests) {
        // The second space-separated field is the target: "POST /user-api/x" gives "/user-api/x",
        // which becomes "user-api/x" before the prefix test.
        QString target = request.section(QLatin1Char(' '), 1, 1);
        while (target.startsWith(QLatin1Char('/'))) {
            target.remove(0, 1);
        }
        n += target.startsWith(path) ? 1 : 0;
    }
    return n;
}

void RawAnswerServer::serve(QSslSocket* socket) {
    // What has come of the request so far, and once its head is read, the body still to come.
    auto received = std::make_shared<QByteArray>();
    auto bodyLeft = std::make_shared<qint64>(-1);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket, received, bodyLeft] {
        *received += socket->readAll();
        if (*bodyLeft < 0) {
            const qsizetype end = received->indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            const QByteArray head = received->left(end);
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            _requests.append(
                QString::fromLatin1(requestLine.value(0) + ' ' + requestLine.value(1)));
            *bodyLeft = declaredLength(head);
            // Dropping the head and its blank line leaves only body bytes, so the buffer's size
            // can be compared with the declared length.
            received->remove(0, end + 4);
        }
        // With a Content-Length of 10 and 6 body bytes in, this returns and waits for the next
        // readyRead.
        if (received->size() < *bodyLeft) {
            return;
        }
        // One request a connection: whatever else comes is not read.
        disconnect(socket, &QSslSocket::readyRead, socket, nullptr);
        socket->write(_answer);
        socket->disconnectFromHost();
    });
}

}  // namespace test_support
