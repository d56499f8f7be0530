#include "components/tests/loopback_https_server.h"

#include <QSslConfiguration>
#include <QSslSocket>

namespace onboarding::web_view_testing {

LoopbackHttpsServer::LoopbackHttpsServer(const Authority& authority) {
    const Authority::Leaf leaf = authority.issue("IP:127.0.0.1");
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setLocalCertificate(leaf.qtCertificate());
    ssl.setPrivateKey(leaf.qtKey());
    ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
    _server.setSslConfiguration(ssl);
    connect(&_server, &QSslServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* next = _server.nextPendingConnection()) {
            serve(static_cast<QSslSocket*>(next));
        }
    });
    _server.listen(QHostAddress::LocalHost, 0);
}

QString LoopbackHttpsServer::origin() const {
    return QStringLiteral("https://127.0.0.1:%1").arg(_server.serverPort());
}

void LoopbackHttpsServer::serve(QSslSocket* socket) {
    socket->setParent(this);
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, socket, [this, socket] {
        if (!socket->canReadLine()) {
            return;
        }
        const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
        socket->readAll();
        // The rest of the request, should it come in pieces, is not another request.
        disconnect(socket, &QSslSocket::readyRead, socket, nullptr);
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
        socket->disconnectFromHost();
    });
}

}  // namespace onboarding::web_view_testing
