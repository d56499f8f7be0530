#include "test_support/raw_answer_server.h"

#include <openssl/x509.h>

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <memory>

#include "sandbox/tls_identity.h"

namespace test_support {

namespace {

QByteArray der(X509* certificate) {
    unsigned char* bytes = nullptr;
    const int size = i2d_X509(certificate, &bytes);
    QByteArray out(reinterpret_cast<const char*>(bytes), size);
    OPENSSL_free(bytes);
    return out;
}

QSslKey qtKey(EVP_PKEY* key) {
    unsigned char* bytes = nullptr;
    const int size = i2d_PrivateKey(key, &bytes);
    QSslKey out(QByteArray(reinterpret_cast<const char*>(bytes), size), QSsl::Ec, QSsl::Der);
    OPENSSL_free(bytes);
    return out;
}

// The body's length that a request head declares (none: no body).
qint64 declaredLength(const QByteArray& head) {
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length") {
            return line.mid(colon + 1).trimmed().toLongLong();
        }
    }
    return 0;
}

}  // namespace

RawAnswerServer::RawAnswerServer(QByteArray answer) : _answer(std::move(answer)) {
    const sandbox::TlsIdentity identity = sandbox::makeLoopbackIdentity();
    _authority = QSslCertificate(der(identity.issuer.get()), QSsl::Der);
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(QSslCertificate(der(identity.certificate.get()), QSsl::Der));
    ssl.setPrivateKey(qtKey(identity.key.get()));
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server.setSslConfiguration(ssl);
    connect(&_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* next = _server.nextPendingConnection()) {
            serve(static_cast<QSslSocket*>(next));
        }
    });
    _server.listen(QHostAddress::LocalHost, 0);
}

QString RawAnswerServer::baseUrl() const {
    return QStringLiteral("https://127.0.0.1:%1/").arg(_server.serverPort());
}

qsizetype RawAnswerServer::count(const QString& path) const {
    qsizetype n = 0;
    for (const QString& request : _requests) {
        QString target = request.section(QLatin1Char(' '), 1, 1);
        while (target.startsWith(QLatin1Char('/'))) {
            target.remove(0, 1);
        }
        n += target.startsWith(path) ? 1 : 0;
    }
    return n;
}

void RawAnswerServer::serve(QSslSocket* socket) {
    socket->setParent(this);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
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
            received->remove(0, end + 4);
        }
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
