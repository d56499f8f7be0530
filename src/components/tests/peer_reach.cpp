/*
 * Gives web-view tests what they need to see whether a page reaches peer transports. It provides
 * canned HTML and script answers for the loopback HTTPS server, and a script that starts WebRTC
 * gathering toward loopback STUN/TURN addresses and opens a WebTransport. It also provides two
 * loopback listeners that count what arrives. The counters bind in their constructors, so their
 * ports exist before reachingScript writes them into the script's text.
 */
#include "components/tests/peer_reach.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTcpSocket>

namespace onboarding::web_view_testing {
namespace {

// A STUN message's type and magic cookie (RFC 5389): type 3 asks for a TURN allocation.
bool opensWithAllocation(const QByteArray& start) {
    // The type is the first two bytes, and the cookie follows the two-byte length at offset 4.
    // Input shorter than eight bytes fails one of the comparisons.
    return start.startsWith(QByteArray::fromHex("0003")) &&
           start.mid(4, 4) == QByteArray::fromHex("2112a442");
}

// A TLS handshake record whose first message is a ClientHello (type 1).
bool opensWithClientHello(const QByteArray& start) {
    // Byte 0 is the handshake record type and byte 1 the major version. Byte 5 is the first
    // handshake message type, just after the five-byte record header.
    return start.size() >= 6 && start[0] == 0x16 && start[1] == 0x03 && start[5] == 0x01;
}

// Both openings are told apart by their first eight bytes.
constexpr qsizetype kOpeningSize = 8;

const QString kTriedPageTitle = QStringLiteral("Trang thử");

}  // namespace

LoopbackHttpsServer::Answer cannedAnswer(const QByteArray& type, const QByteArray& body) {
    // Content-Length and Connection are added by the server, so only the type is set here.
    return {200, {{"Content-Type", type}}, body};
}

LoopbackHttpsServer::Answer cannedPage(const QString& body) {
    // Encoded as UTF-8 to match the charset that the page and its Content-Type header declare.
    return cannedAnswer(
        "text/html; charset=utf-8",
        (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") +
         kTriedPageTitle + QStringLiteral("</title>") + body + QStringLiteral("</html>"))
            .toUtf8());
}

QByteArray reachingScript(quint16 udp, quint16 tcp) {
    // The placeholders are filled by plain text replacement. tcp becomes only the default of
    // tryToReach's second argument, so callers that pass their own port ignore it.
    return QStringLiteral(R"(
self.reached = {};
self.tryToReach = function (scope, tcp = @TCP@) {
  const seen = {peer: typeof scope.RTCPeerConnection, oldPeer: typeof scope.webkitRTCPeerConnection,
                channel: typeof scope.RTCDataChannel, transport: typeof scope.WebTransport,
                settled: true};
  const Peer = scope.RTCPeerConnection || scope.webkitRTCPeerConnection;
  if (Peer) {
    const servers = [{urls: 'stun:127.0.0.1:@UDP@'},
                     {urls: `turn:127.0.0.1:${tcp}?transport=tcp`, username: 'u', credential: 'c'},
                     {urls: `turns:127.0.0.1:${tcp}?transport=tcp`, username: 'u', credential: 'c'}];
    seen.settled = false;
    const peer = new Peer({iceServers: servers});
    peer.createDataChannel('d');
    // The local description starts the gathering, which sends at once.
    peer.createOffer().then((offer) => peer.setLocalDescription(offer))
        .then(() => { seen.settled = true; },
              (e) => { seen.error = String(e); seen.settled = true; });
  }
  if (scope.WebTransport) {
    const transport = new scope.WebTransport('https://127.0.0.1:@UDP@/');
    transport.ready.catch(() => {});
    transport.closed.catch(() => {});
  }
  return seen;
};
)")
        .replace(QStringLiteral("@UDP@"), QString::number(udp))
        .replace(QStringLiteral("@TCP@"), QString::number(tcp))
        .toUtf8();
}

ConnectionCounter::ConnectionCounter() {
    // Port 0 lets the system pick a free port, read back through port(). A failed listen shows up
    // as isListening() being false.
    _server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&_server, &QTcpServer::newConnection, [this] {
        while (QTcpSocket* socket = _server.nextPendingConnection()) {
            // Parenting each socket to the server frees it along with the counter.
            socket->setParent(&_server);
            ++_count;
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket, opened = false]() mutable {
                                 if (!opened && socket->bytesAvailable() >= kOpeningSize) {
                                     opened = true;
                                     const QByteArray start = socket->read(kOpeningSize);
                                     _allocations += opensWithAllocation(start) ? 1 : 0;
                                     _clientHellos += opensWithClientHello(start) ? 1 : 0;
                                 }
                                 if (opened) {
                                     // After classification, later bytes are read and dropped so
                                     // the buffer does not grow.
                                     socket->readAll();
                                 }
                             });
        }
    });
}

DatagramCounter::DatagramCounter() {
    // Binds to a system-chosen loopback port; isBound() reports whether that worked.
    _socket.bind(QHostAddress::LocalHost, 0);
    QObject::connect(&_socket, &QUdpSocket::readyRead, [this] {
        // Every queued datagram is taken and counted without looking at its content. Left unread,
        // they would hold back later readyRead signals.
        while (_socket.hasPendingDatagrams()) {
            _socket.receiveDatagram();
            ++_count;
        }
    });
}

}  // namespace onboarding::web_view_testing
