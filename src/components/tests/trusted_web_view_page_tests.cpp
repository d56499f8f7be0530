// What a page in the web view does on its own: the engine's switches join the host's, a page and
// its frames and workers reach no server past the module's client (WebRTC, WebTransport, at
// listeners of the test's own on loopback), and a redirect on the page's origin is the page's
// own while one elsewhere, or one that names no address, is refused. Pages come from a loopback
// HTTPS server of the test's own, which can answer a redirect.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QWebEngineView>
#include <map>
#include <memory>
#include <vector>

#include "components/tests/loopback_https_server.h"
#include "components/tests/peer_reach.h"
#include "components/tests/web_view_fixture.h"
#include "components/trusted_web_scheme.h"
#include "components/trusted_web_view.h"
#include "helpers/deployment_settings.h"
#include "test_support/log_capture.h"
#include "test_support/widget_helpers.h"

namespace onboarding {
namespace {

using web_view_testing::Authority;
using web_view_testing::cannedAnswer;
using web_view_testing::cannedPage;
using web_view_testing::ConnectionCounter;
using web_view_testing::DatagramCounter;
using web_view_testing::evaluate;
using web_view_testing::evaluateObject;
using web_view_testing::LoopbackHttpsServer;
using web_view_testing::reachingScript;
using web_view_testing::trustOnly;
using web_view_testing::visit;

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

TEST_F(TrustedWebViewPageTest, APageAndItsFramesAndWorkersReachNoServerOfTheirOwn) {
    DatagramCounter datagrams;
    ASSERT_TRUE(datagrams.isBound());
    ConnectionCounter connections;
    ASSERT_TRUE(connections.isListening());

    LoopbackHttpsServer server(authority);
    ASSERT_TRUE(server.isListening());
    server.answer("/tries.js", cannedAnswer("text/javascript",
                                            reachingScript(datagrams.port(), connections.port())));
    server.answer("/worker.js",
                  cannedAnswer("text/javascript",
                               "importScripts('tries.js'); postMessage(tryToReach(self));"));
    server.answer("/page", cannedPage(R"(<script src="tries.js"></script></head><body>
<script>
reached.main = tryToReach(window);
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
            for (const char* where : {"main", "srcdoc", "worker"}) {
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
    for (const char* where : {"main", "srcdoc", "worker"}) {
        SCOPED_TRACE(where);
        EXPECT_EQ(reached[where].toObject()["transport"].toString().toStdString(), "undefined");
    }
    // The host's own switch (main() sets it as a host would) holds beside the module's.
    EXPECT_EQ(evaluate(view, "typeof navigator.serial").toString().toStdString(), "undefined");
    // Anything on its way comes within moments on loopback.
    EXPECT_FALSE(
        test_support::waitUntil([&] { return datagrams.count() + connections.count() > 0; }, 500));
    EXPECT_EQ(datagrams.count(), 0);
    EXPECT_EQ(connections.count(), 0);
}

// Each way of reaching a frame's window that the test below tries, in the page's own script.
const char kFramesPage[] = R"html(<script src="tries.js"></script>
<script>const ports = @PORTS@;</script></head><body>
<iframe></iframe>
<script>reached.markup = tryToReach(frames[0], ports.markup);</script>
<iframe onload="reached.markupLoad = reached.markupLoad || tryToReach(frames[1], ports.markupLoad)">
</iframe>
<iframe src="/file/inner.html"></iframe>
<script>reached.markupBeforeItsPage = tryToReach(frames[2], ports.markupBeforeItsPage);</script>
<div id="holder"></div><button id="opener" style="width:200px;height:80px">open</button>
<script>
const frame = (src) => {
  const made = document.createElement('iframe');
  if (src) made.src = src;
  document.body.appendChild(made);
  return made;
};
const whenLoaded = (made, use) => {
  made.addEventListener('load', () => {
    if (made.contentDocument && made.contentDocument.body &&
        made.contentDocument.body.textContent.includes('inner')) {
      use();
    }
  });
};

reached.made = tryToReach(frame().contentWindow, ports.made);

const written = frame().contentDocument;
written.open();
written.write('<body><script>parent.reached.written = parent.tryToReach(window,' +
              ports.written + ');<\/script></body>');
written.close();

const writtenWithFrame = frame().contentDocument;
writtenWithFrame.open();
writtenWithFrame.write('<body><iframe></iframe><script>parent.reached.writtenFrame = ' +
                       'parent.tryToReach(frames[0], ' + ports.writtenFrame + ');<\/script></body>');
writtenWithFrame.close();

const scripted = document.createElement('iframe');
scripted.src = "javascript:'<body>inner</body>'";
whenLoaded(scripted, () => {
  reached.javascriptUrl = tryToReach(scripted.contentWindow, ports.javascriptUrl);
});
document.body.appendChild(scripted);

const madeFirst = frame();
const keptFromMade = madeFirst.contentWindow.RTCPeerConnection;
whenLoaded(madeFirst, () => {
  reached.keptFromMade = tryToReach({RTCPeerConnection: keptFromMade}, ports.keptFromMade);
  reached.keptFromMade.ownPeer = typeof madeFirst.contentWindow.RTCPeerConnection;
});
madeFirst.src = '/file/inner.html';

const early = frame('/file/inner.html');
const keptFromEarly = early.contentWindow.RTCPeerConnection;
whenLoaded(early, () => {
  reached.keptFromEarly = tryToReach({RTCPeerConnection: keptFromEarly}, ports.keptFromEarly);
});

frame();
reached.indexed = tryToReach(frames[frames.length - 1], ports.indexed);
frame('/file/inner.html');
reached.indexedBeforeItsPage = tryToReach(frames[frames.length - 1], ports.indexedBeforeItsPage);

document.getElementById('holder').innerHTML = '<iframe name="byName"></iframe>';
reached.named = tryToReach(window.byName, ports.named);

const loading = document.createElement('iframe');
loading.onload = () => {
  reached.loadOnInsertion =
      reached.loadOnInsertion || tryToReach(frames[frames.length - 1], ports.loadOnInsertion);
};
document.body.appendChild(loading);

const withScript = document.createElement('iframe');
withScript.src = '/file/inner.html';
const script = document.createElement('script');
script.textContent = 'reached.scriptInsertedWithIt = ' +
                     'tryToReach(withScript.contentWindow, ports.scriptInsertedWithIt);';
document.body.append(withScript, script);

document.getElementById('opener').addEventListener('click', () => {
  const opened = window.open('about:blank');
  reached.opened = {peer: typeof opened.RTCPeerConnection,
                    oldPeer: typeof opened.webkitRTCPeerConnection, settled: true};
});

const outer = frame().contentDocument;
outer.body.appendChild(outer.createElement('iframe'));
reached.nested = tryToReach(frames[frames.length - 1][0], ports.nested);
</script></body>)html";

// The ways a page's script reaches the window of a frame it made and loaded nothing in, and
// takes its WebRTC constructor: each tries TURN over TCP and TLS at a listener of its own.
TEST_F(TrustedWebViewPageTest, AFrameThePageMakesHasNoWebRtcWhereverThePageReachesItFirst) {
    DatagramCounter datagrams;
    ASSERT_TRUE(datagrams.isBound());
    const std::vector<const char*> ways = {
        "made",                  // appended, its first, empty document used at once
        "written",               // its document written with document.write, whose script uses it
        "writtenFrame",          // a frame in such a document, by index from its written script
        "javascriptUrl",         // a javascript: address, at the frame's load event
        "keptFromMade",          // taken from the first and used once the frame loaded a page
        "keptFromEarly",         // taken from the first document of a frame given a page to load
        "indexed",               // reached as frames[i] right after it was appended
        "named",                 // reached by its name right after innerHTML made it
        "nested",                // a frame made inside such a frame, reached by index
        "markup",                // a frame of the page's markup, by index in the next script
        "markupLoad",            // a frame of the page's markup, by index at its load event
        "markupBeforeItsPage",   // by index, while a frame of the markup has yet to load its page
        "indexedBeforeItsPage",  // by index, while a frame just appended has yet to load its page
        "loadOnInsertion",       // by index at the load event that comes while it is appended
        "scriptInsertedWithIt",  // by contentWindow from a script appended with it
        "opened",                // the window that a tap's window.open gives
    };
    std::map<std::string, std::unique_ptr<ConnectionCounter>> listeners;
    QJsonObject ports;
    for (const char* way : ways) {
        auto& listener = listeners[way];
        listener = std::make_unique<ConnectionCounter>();
        ASSERT_TRUE(listener->isListening());
        ports[way] = listener->port();
    }

    LoopbackHttpsServer server(authority);
    ASSERT_TRUE(server.isListening());
    server.answer("/tries.js",
                  // Every way names a listener of its own.
                  cannedAnswer("text/javascript", reachingScript(datagrams.port(), 0)));
    server.answer("/file/inner.html", cannedPage("</head><body>inner</body>"));
    server.answer("/page", cannedPage(QString::fromUtf8(kFramesPage)
                                          .replace(QStringLiteral("@PORTS@"),
                                                   QString::fromUtf8(QJsonDocument(ports).toJson(
                                                       QJsonDocument::Compact)))));
    TrustedWebView view;
    test_support::showOffscreen(&view);
    ASSERT_TRUE(visit(view, QUrl(server.origin() + "/page")).loaded);
    // A window opens only at the customer's tap.
    const QVariantList opener =
        evaluate(view,
                 "(() => { const box = document.getElementById('opener').getBoundingClientRect();"
                 " return [box.left + box.width / 2, box.top + box.height / 2]; })()")
            .toList();
    ASSERT_EQ(opener.size(), 2);
    ASSERT_NE(view.focusProxy(), nullptr);
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {},
                      QPoint(qRound(opener[0].toDouble()), qRound(opener[1].toDouble())));
    const QString everything = QStringLiteral("JSON.stringify(reached)");
    EXPECT_TRUE(test_support::waitUntil(
        [&] {
            const QJsonObject reached = evaluateObject(view, everything);
            for (const char* way : ways) {
                if (!reached[way].toObject()["settled"].toBool()) {
                    return false;
                }
            }
            return true;
        },
        20000));
    // Anything on its way comes within moments on loopback.
    EXPECT_FALSE(test_support::waitUntil(
        [&] {
            int connections = 0;
            for (const auto& [way, listener] : listeners) {
                connections += listener->count();
            }
            return datagrams.count() + connections > 0;
        },
        500));
    const QJsonObject reached = evaluateObject(view, everything);
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        const QJsonObject seen = reached[way].toObject();
        EXPECT_EQ(seen["peer"].toString().toStdString(), "undefined");
        EXPECT_EQ(seen["oldPeer"].toString().toStdString(), "undefined");
        EXPECT_EQ(listeners[way]->count(), 0);
    }
    EXPECT_EQ(reached["keptFromMade"].toObject()["ownPeer"].toString().toStdString(), "undefined");
    EXPECT_EQ(datagrams.count(), 0);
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
