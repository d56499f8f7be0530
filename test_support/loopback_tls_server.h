// The part every HTTPS server of the tests' own shares: OpenSSL's certificates and keys (as the
// sandbox's certificate maker makes them) in Qt's types, and a TLS listener on 127.0.0.1 that
// hands each connection, parented to the listener, to the server that owns it. What a server
// answers is its own.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QString>
#include <functional>

class QSslSocket;

namespace test_support {

QSslCertificate qtCertificate(X509* certificate);
// An elliptic-curve key, as the sandbox makes them.
QSslKey qtKey(EVP_PKEY* key);

class LoopbackTlsServer : public QObject {
    Q_OBJECT
public:
    using Serve = std::function<void(QSslSocket* connection)>;

    // Listens at once on a free port; the client's certificate is not asked for.
    LoopbackTlsServer(const QSslCertificate& certificate, const QSslKey& key, Serve serve,
                      QObject* parent = nullptr);

    bool isListening() const { return _server.isListening(); }
    quint16 port() const { return _server.serverPort(); }

private:
    QSslServer _server;
    Serve _serve;
};

}  // namespace test_support
