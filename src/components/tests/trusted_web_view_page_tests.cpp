// What a page in the web view does on its own: the engine's switches join the host's, a page and
// its frames and workers reach no server past the module's client (WebRTC, WebTransport, at
// listeners of the test's own on loopback), and a redirect on the page's origin is the page's
// own while one elsewhere, or one that names no address, is refused. Pages come from a loopback
// HTTPS server of the test's own, which can answer a redirect.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QTcpServer>
#include <QUdpSocket>
#include <QWebEngineView>

#include "components/tests/loopback_https_server.h"
#include "components/tests/web_view_fixture.h"
#include "components/trusted_web_scheme.h"
#include "components/trusted_web_view.h"
#include "helpers/deployment_settings.h"
#include "test_support/log_capture.h"
#include "test_support/widget_helpers.h"

namespace onboarding {
namespace {

using web_view_testing::Authority;
using web_view_testing::evaluate;
using web_view_testing::LoopbackHttpsServer;
using web_view_testing::trustOnly;
using web_view_testing::visit;

const QString kTriedPageTitle = QStringLiteral("Trang thử");

LoopbackHttpsServer::Answer cannedAnswer(const QByteArray& type, const QByteArray& body) {
    return {200, {{"Content-Type", type}}, body};
}

LoopbackHttpsServer::Answer cannedPage(const QString& body) {
    return cannedAnswer(
        "text/html; charset=utf-8",
        (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") +
         kTriedPageTitle + QStringLiteral("</title>") + body + QStringLiteral("</html>"))
            .toUtf8());
}

QJsonObject evaluateObject(QWebEngineView& view, const QString& script) {
    return QJsonDocument::fromJson(evaluate(view, script).toString().toUtf8()).object();
}

TEST(TrustedWebScheme, EngineSwitchesJoinTheHostsOwn) {
    const QString udp = QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp");
    struct Case {
        const char* what;
        std::optional<QString> hostFlags;
        QStringList arguments;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"nothing of the host's",
         std::nullopt,
         {"host"},
         "--disable-blink-features=WebTransport " + udp},
        {"the host's features and switches",
         "--enable-logging --disable-blink-features=Serial,WebUSB",
         {"host"},
         "--enable-logging --disable-blink-features=Serial,WebUSB,WebTransport " + udp},
        {"two switches of features, one already WebTransport",
         "--disable-blink-features=WebTransport --disable-blink-features=Serial",
         {"host"},
         "--disable-blink-features=WebTransport,Serial " + udp},
        {"the host's own WebRTC policy",
         "--force-webrtc-ip-handling-policy=default",
         {"host"},
         "--disable-blink-features=WebTransport " + udp},
        {"a quoted switch with a space",
         "\"--user-agent=Bank App\"  --lang=vi",
         {"host"},
         "\"--user-agent=Bank App\" --lang=vi --disable-blink-features=WebTransport " + udp},
        {"the command line's, while the variable is unset",
         std::nullopt,
         {"host", "--size", "--webEngineArgs", "--disable-blink-features=Serial",
          "--user-agent=Bank App"},
         "\"--user-agent=Bank App\" --disable-blink-features=Serial,WebTransport " + udp},
        {"no command line's once the variable is set, even empty",
         QString(),
         {"host", "--webEngineArgs", "--disable-blink-features=Serial"},
         "--disable-blink-features=WebTransport " + udp},
        {"a command line without the engine's part",
         std::nullopt,
         {"host", "--disable-blink-features=Serial"},
         "--disable-blink-features=WebTransport " + udp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trusted_web_scheme::engineSwitches(c.hostFlags, c.arguments), c.expected);
    }
}

class TrustedWebViewPageTest : public ::testing::Test {
protected:
    void SetUp() override { trustOnly({authority.qt()}); }
    void TearDown() override { DeploymentSettings::setCurrent({}); }

    Authority authority{"Deployment authority"};
};

// Tries WebRTC (STUN at the UDP listener, TURN and TURN over TLS at the TCP one) and
// WebTransport (QUIC at the UDP listener) from a scope of the page; `settled` once the engine
// has started to send.
QByteArray reachingScript(quint16 udp, quint16 tcp) {
    return QStringLiteral(R"(
self.reached = {};
self.tryToReach = function (scope, withTurn = true) {
  const seen = {peer: typeof scope.RTCPeerConnection, oldPeer: typeof scope.webkitRTCPeerConnection,
                channel: typeof scope.RTCDataChannel, transport: typeof scope.WebTransport,
                settled: true};
  const Peer = scope.RTCPeerConnection || scope.webkitRTCPeerConnection;
  if (Peer) {
    const servers = [{urls: 'stun:127.0.0.1:@UDP@'}];
    if (withTurn) {
      servers.push({urls: 'turn:127.0.0.1:@TCP@?transport=tcp', username: 'u', credential: 'c'},
                   {urls: 'turns:127.0.0.1:@TCP@?transport=tcp', username: 'u', credential: 'c'});
    }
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

TEST_F(TrustedWebViewPageTest, APageAndItsFramesAndWorkersReachNoServerOfTheirOwn) {
    QUdpSocket datagrams;
    ASSERT_TRUE(datagrams.bind(QHostAddress::LocalHost, 0));
    QTcpServer connections;
    ASSERT_TRUE(connections.listen(QHostAddress::LocalHost, 0));
    int datagramCount = 0;
    int connectionCount = 0;
    QObject::connect(&datagrams, &QUdpSocket::readyRead, [&] {
        while (datagrams.hasPendingDatagrams()) {
            datagrams.receiveDatagram();
            ++datagramCount;
        }
    });
    QObject::connect(&connections, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = connections.nextPendingConnection()) {
            socket->setParent(&connections);
            ++connectionCount;
        }
    });

    LoopbackHttpsServer server(authority);
    ASSERT_TRUE(server.isListening());
    server.answer("/tries.js",
                  cannedAnswer("text/javascript",
                               reachingScript(datagrams.localPort(), connections.serverPort())));
    server.answer("/worker.js",
                  cannedAnswer("text/javascript",
                               "importScripts('tries.js'); postMessage(tryToReach(self));"));
    // A frame that a script makes has its first, empty document before any script of the view
    // can run in it, so it keeps WebRTC and its TURN over TCP would still leave (the README
    // says so): that one tries STUN only, against the engine's UDP rule.
    server.answer("/page", cannedPage(R"(<script src="tries.js"></script></head><body>
<script>
reached.main = tryToReach(window);
const blank = document.createElement('iframe');
document.body.appendChild(blank);
reached.blank = tryToReach(blank.contentWindow, false);
const own = document.createElement('iframe');
own.srcdoc = '<script>parent.reached.srcdoc = parent.tryToReach(window);<\/script>';
document.body.appendChild(own);
const worker = new Worker('worker.js');
worker.onmessage = (event) => { reached.worker = event.data; };
worker.onerror = (event) => { reached.worker = {error: event.message, settled: true}; };
</script></body>)"));

    TrustedWebView view;
    test_support::showOffscreen(&view);
    ASSERT_TRUE(visit(view, QUrl(server.origin() + "/page")).loaded);
    const QString everything = QStringLiteral("JSON.stringify(reached)");
    EXPECT_TRUE(test_support::waitUntil(
        [&] {
            const QJsonObject reached = evaluateObject(view, everything);
            for (const char* where : {"main", "blank", "srcdoc", "worker"}) {
                if (!reached[where].toObject()["settled"].toBool()) {
                    return false;
                }
            }
            return true;
        },
        20000));
    const QJsonObject reached = evaluateObject(view, everything);
    for (const char* where : {"main", "srcdoc"}) {
        SCOPED_TRACE(where);
        const QJsonObject seen = reached[where].toObject();
        EXPECT_EQ(seen["peer"].toString().toStdString(), "undefined");
        EXPECT_EQ(seen["oldPeer"].toString().toStdString(), "undefined");
        EXPECT_EQ(seen["channel"].toString().toStdString(), "undefined");
    }
    for (const char* where : {"main", "blank", "srcdoc", "worker"}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(reached[where].toObject()["transport"].toString().toStdString(), "undefined");
    }
    // The host's own switch (main() sets it as a host would) holds beside the module's.
    EXPECT_EQ(evaluate(view, "typeof navigator.serial").toString().toStdString(), "undefined");
    // Anything on its way comes within moments on loopback.
    EXPECT_FALSE(test_support::waitUntil([&] { return datagramCount + connectionCount > 0; }, 500));
    EXPECT_EQ(datagramCount, 0);
    EXPECT_EQ(connectionCount, 0);
}

TEST_F(TrustedWebViewPageTest, ARedirectOnThePagesOriginIsThePagesOwn) {
    LoopbackHttpsServer server(authority);
    LoopbackHttpsServer elsewhere(authority);  // another port: another origin
    ASSERT_TRUE(server.isListening());
    ASSERT_TRUE(elsewhere.isListening());
    server.answer("/old/page", {302, {{"Location", "../new/page?step=2"}}, {}});
    server.answer(
        "/new/page",
        cannedPage(QStringLiteral("<link rel=\"stylesheet\" href=\"style.css\"></head><body>"
                                  "<a id=\"next\" href=\"next\">next</a><script>"
                                  "fetch('%1/new/data').then((answer) => answer.text()).then("
                                  "(text) => { window.fetched = text; },"
                                  " (error) => { window.fetched = String(error); });"
                                  "</script></body>")
                       .arg(server.origin())));
    server.answer("/new/style.css",
                  cannedAnswer("text/css", "body{background-color:rgb(4, 5, 6)}"));
    server.answer("/new/data", cannedAnswer("text/plain", "own data"));
    server.answer("/old/away", {302, {{"Location", (elsewhere.origin() + "/page").toUtf8()}}, {}});
    elsewhere.answer("/page", cannedPage("</head><body>elsewhere</body>"));

    TrustedWebView view;
    test_support::showOffscreen(&view);
    ASSERT_TRUE(visit(view, QUrl(server.origin() + "/old/page")).loaded);
    const QUrl moved = trusted_web_scheme::viewAddress(QUrl(server.origin() + "/new/page?step=2"));
    EXPECT_EQ(view.url().toString().toStdString(), moved.toString().toStdString());
    ASSERT_TRUE(test_support::waitUntil(
        [&] { return evaluate(view, "window.fetched !== undefined").toBool(); }, 20000));
    const QJsonObject seen =
        evaluateObject(view,
                       "JSON.stringify({address: location.href,"
                       " background: getComputedStyle(document.body).backgroundColor,"
                       " next: document.getElementById('next').href, fetched: window.fetched})");
    EXPECT_EQ(seen["address"].toString().toStdString(), moved.toString().toStdString());
    EXPECT_EQ(seen["background"].toString().toStdString(), "rgb(4, 5, 6)");
    EXPECT_EQ(seen["next"].toString().toStdString(),
              trusted_web_scheme::viewAddress(QUrl(server.origin() + "/new/next"))
                  .toString()
                  .toStdString());
    // An absolute https address of the page's own server is what its scripts can fetch.
    EXPECT_EQ(seen["fetched"].toString().toStdString(), "own data");

    test_support::LogCapture log;
    EXPECT_FALSE(visit(view, QUrl(server.origin() + "/old/away?token=secret")).loaded);
    EXPECT_TRUE(elsewhere.requestedPaths().isEmpty());
    EXPECT_TRUE(log.contains(
        QStringLiteral("Web view: a redirect from %1 to another origin (%2) was refused")
            .arg(server.origin(), elsewhere.origin())))
        << log.text().toStdString();
    EXPECT_FALSE(log.text().contains("secret"));

    // Resolved, an empty Location would be the same address again and again.
    for (const int status : {301, 302, 303, 307, 308}) {
        SCOPED_TRACE(status);
        const QString path = QStringLiteral("/nowhere/%1").arg(status);
        server.answer(path, {status, {}, {}});
        log.clear();
        EXPECT_FALSE(visit(view, QUrl(server.origin() + path + "?token=secret")).loaded);
        EXPECT_EQ(server.requestedPaths().count(path), 1);
        EXPECT_TRUE(log.contains(
            QStringLiteral("Web view: a redirect from %1 named no address").arg(server.origin())))
            << log.text().toStdString();
    }
}

}  // namespace
}  // namespace onboarding
