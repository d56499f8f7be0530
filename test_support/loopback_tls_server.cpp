/*
 * Turns an OpenSSL certificate and key into Qt's own types through their DER encoding, and runs a
 * TLS server on the loopback address that hands each accepted socket to the serve callback. The
 * server listens from construction, with the certificate and key given.
 */
#include "test_support/loopback_tls_server.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace test_support {

QSslCertificate qtCertificate(X509* certificate) {
    unsigned char* der = nullptr;
    // With a null output pointer, i2d_X509 allocates the buffer itself, which is freed once the
    // byte array has copied it.
    const int size = i2d_X509(certificate, &der);
    QSslCertificate out(QByteArray(reinterpret_cast<const char*>(der), size), QSsl::Der);
    OPENSSL_free(der);
    return out;
}

QSslKey qtKey(EVP_PKEY* key) {
    unsigned char* der = nullptr;
    const int size = i2d_PrivateKey(key, &der);
    // The key is read as an elliptic-curve key.
    QSslKey out(QByteArray(reinterpret_cast<const char*>(der), size), QSsl::Ec, QSsl::Der);
    OPENSSL_free(der);
    return out;
}

LoopbackTlsServer::LoopbackTlsServer(const QSslCertificate& certificate, const QSslKey& key,
                                     Serve serve, QObject* parent)
    : QObject(parent), _serve(std::move(serve)) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(certificate);
    ssl.setPrivateKey(key);
    // No client certificate is asked for.
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server.setSslConfiguration(ssl);
    connect(&_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* next = _server.nextPendingConnection()) {
            auto* socket = static_cast<QSslSocket*>(next);
            // Sockets belong to the server and are deleted once they disconnect.
            socket->setParent(this);
            connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            _serve(socket);
        }
    });
    // Port 0 lets the system choose a free port.
    _server.listen(QHostAddress::LocalHost, 0);
}

}  // namespace test_support
