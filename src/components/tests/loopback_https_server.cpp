#include "components/tests/loopback_https_server.h"

#include <QSslSocket>

#include "test_support/loopback_tls_server.h"

namespace onboarding::web_view_testing {

LoopbackHttpsServer::LoopbackHttpsServer(const Authority& authority) {
    // The certificate is issued for the same address that origin() names, so a client that trusts
    // the authority accepts it.
    const Authority::Leaf leaf = authority.issue("IP:127.0.0.1");
    _server = new test_support::LoopbackTlsServer(
        leaf.qtCertificate(), leaf.qtKey(), [this](QSslSocket* socket) { serve(socket); }, this);
}

bool LoopbackHttpsServer::isListening() const {
    return _server->isListening();
}

QString LoopbackHttpsServer::origin() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(_server->port());
}

void LoopbackHttpsServer::serve(QSslSocket* socket) {
    connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
        // Waits for a whole request line; a partial one stays buffered until a later readyRead.
        if (!socket->canReadLine()) {
            return;
        }
        const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
        socket->readAll();
        // The rest of the request, should it come in pieces, is not another request.
        disconnect(socket, &QSslSocket::readyRead, socket, nullptr);
        // The path is the request line's second word with any query cut off: "GET /page?x=1
        // HTTP/1.1" gives "/page". A one-word line gives an empty path.
        const QString path =
            requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]).section('?', 0, 0) : "";
        _requested.append(path);
        const Answer answer = _answers.value(path, Answer{404, {}, "not here"});
        QByteArray wire = "HTTP/1.1 " + QByteArray::number(answer.status) + " Canned\r\n";
        for (const auto& [name, value] : answer.headers) {
            wire += name + ": " + value + "\r\n";
        }
        wire += "Content-Length: " + QByteArray::number(answer.body.size()) +
                "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(wire);
        // Together with "Connection: close", the disconnect keeps each connection to a single
        // answer.
        socket->disconnectFromHost();
    });
}

}  // namespace onboarding::web_view_testing
