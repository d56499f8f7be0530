// An HTTPS server on 127.0.0.1 that reads each request whole (its head, then the body its
// Content-Length declares), answers it with the raw bytes it was given and closes the
// connection: by default a line that is not HTTP, the answer after which a client's HTTP stack
// may send the request again by itself; none at all, a connection closed without an answer; or
// any status line and headers a test writes. It counts the requests it reads. Its certificate
// comes from an authority of its own, made as the sandbox makes its own; a client trusts
// `caCertificates()`.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <QStringList>

class QSslSocket;

namespace test_support {

class LoopbackTlsServer;

class RawAnswerServer : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kNotHttp = "SSH-2.0-not-an-http-server\r\n";

    explicit RawAnswerServer(QByteArray answer = kNotHttp);

    bool isListening() const;
    // "https://127.0.0.1:<port>/"
    QString baseUrl() const;
    QList<QSslCertificate> caCertificates() const { return {_authority}; }

    // The request line's method and target of each request read, in order
    // ("POST /user-api/lead-auth/public/api/register").
    const QStringList& requests() const { return _requests; }
    // Those whose target, without its leading slashes, begins with `path`.
    qsizetype count(const QString& path) const;

private:
    void serve(QSslSocket* socket);

    LoopbackTlsServer* _server;  // a child
    QSslCertificate _authority;
    QByteArray _answer;
    QStringList _requests;
};

}  // namespace test_support
