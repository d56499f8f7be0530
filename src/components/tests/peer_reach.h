// What the web view's tests of WebRTC share: a script that tries to reach servers from a scope of
// the page, pages with canned answers, and listeners of the test's own on loopback that see what
// arrives.
#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>
#include <QUdpSocket>

#include "components/tests/loopback_https_server.h"

namespace onboarding::web_view_testing {

LoopbackHttpsServer::Answer cannedAnswer(const QByteArray& type, const QByteArray& body);
// An HTML page with a title of its own; `body` goes on from inside its head.
LoopbackHttpsServer::Answer cannedPage(const QString& body);

// Defines `reached` and `tryToReach(scope, tcp)`, which tries WebRTC (STUN at the UDP listener,
// TURN over TCP and over TLS at `tcp`, by default the given one) and WebTransport (QUIC at the UDP
// listener) from a scope of the page, and answers what it saw there; `settled` once the engine
// has started to send.
QByteArray reachingScript(quint16 udp, quint16 tcp);

// Counts the connections that reach it, and which of them opened with a TURN allocation and
// which with a TLS ClientHello.
class ConnectionCounter {
public:
    ConnectionCounter();
    bool isListening() const { return _server.isListening(); }
    quint16 port() const { return _server.serverPort(); }
    int count() const { return _count; }
    int allocations() const { return _allocations; }
    int clientHellos() const { return _clientHellos; }

private:
    QTcpServer _server;
    int _count = 0;
    int _allocations = 0;
    int _clientHellos = 0;
};

class DatagramCounter {
public:
    DatagramCounter();
    bool isBound() const { return _socket.state() == QAbstractSocket::BoundState; }
    quint16 port() const { return _socket.localPort(); }
    int count() const { return _count; }

private:
    QUdpSocket _socket;
    int _count = 0;
};

}  // namespace onboarding::web_view_testing
