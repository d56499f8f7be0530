// The ways a contract page's own script makes a frame and takes WebRTC from its window: those the
// guard closes reach nothing, and those the README names as getting through do reach the
// address the page names, over TCP and TLS but never over UDP. Each way runs in a frame of its
// own, a page of the test's server, so that what one way changes in its window (its `length`,
// its body) touches no other, and tries TURN over TCP and over TLS at a listener of its own.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QWebEngineView>
#include <map>
#include <memory>
#include <vector>

#include "components/tests/loopback_https_server.h"
#include "components/tests/peer_reach.h"
#include "components/tests/web_view_fixture.h"
#include "components/trusted_web_view.h"
#include "helpers/deployment_settings.h"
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

enum class Outcome { closed, getsThrough };
// What the window that a way reaches shows then.
enum class Shows { firstDocument, anotherDocument };

struct Way {
    const char* name;
    Outcome outcome;
    Shows shows;
    // Runs in the way's own frame, where `reach(scope)` tries WebRTC from that scope, `framed()`
    // makes a frame given a page to load, `holding(tag, child)` an element around a child and
    // `later(tag)` an object or embed given a page.
    const char* script;
};

const std::vector<Way> kWays = {
    // A frame yet to load its page, reached by index right after the call that inserted it.
    {"lengthReplaced", Outcome::closed, Shows::firstDocument,
     "window.length = 0; document.body.appendChild(framed()); reach(window[0]);"},
    {"tableCaption", Outcome::closed, Shows::firstDocument,
     "document.body.appendChild(document.createElement('table')).caption ="
     " holding('caption', framed()); reach(window[0]);"},
    {"tableHead", Outcome::closed, Shows::firstDocument,
     "document.body.appendChild(document.createElement('table')).tHead ="
     " holding('thead', framed()); reach(window[0]);"},
    {"tableFoot", Outcome::closed, Shows::firstDocument,
     "document.body.appendChild(document.createElement('table')).tFoot ="
     " holding('tfoot', framed()); reach(window[0]);"},
    {"selectAdd", Outcome::closed, Shows::firstDocument,
     "document.body.appendChild(document.createElement('select'))"
     ".add(holding('option', framed())); reach(window[0]);"},
    {"optionsIndex", Outcome::closed, Shows::firstDocument,
     "document.body.appendChild(document.createElement('select')).options[0] ="
     " holding('option', framed()); reach(window[0]);"},
    {"optionsAdd", Outcome::closed, Shows::firstDocument,
     "document.body.appendChild(document.createElement('select'))"
     ".options.add(holding('option', framed())); reach(window[0]);"},
    {"bodyReplaced", Outcome::closed, Shows::firstDocument,
     "document.body = holding('body', framed()); reach(window[0]);"},
    {"framesetBody", Outcome::closed, Shows::firstDocument,
     "document.body = holding('frameset', framed('frame')); reach(window[0]);"},
    // The engine makes an object's or an embed's frame at a later layout, here the one the page
    // asks for.
    {"object", Outcome::closed, Shows::firstDocument,
     "const element = document.body.appendChild(later('object')); void element.offsetWidth;"
     " reach(window[0]);"},
    {"embed", Outcome::closed, Shows::firstDocument,
     "const element = document.body.appendChild(later('embed')); void element.offsetWidth;"
     " reach(window[0]);"},
    // No window counts the frames in a shadow root.
    {"shadowMessageSource", Outcome::closed, Shows::firstDocument,
     "const shadow = document.body.appendChild(document.createElement('div'))"
     ".attachShadow({mode: 'closed'});"
     " addEventListener('message', (event) => reach(event.source));"
     " const frame = document.createElement('iframe');"
     " frame.src = \"javascript:parent.postMessage('', '*')\"; shadow.appendChild(frame);"},
    {"shadowFramesOwnAddress", Outcome::closed, Shows::firstDocument,
     "const shadow = document.body.appendChild(document.createElement('div'))"
     ".attachShadow({mode: 'closed'}); const frame = document.createElement('iframe');"
     " frame.src = 'javascript:parent.reach(window)'; shadow.appendChild(frame);"},
    {"declaredShadowMessageSource", Outcome::closed, Shows::firstDocument,
     "addEventListener('message', (event) => reach(event.source));"
     " document.write('<div><template shadowroot=\"closed\">"
     "<iframe src=\"javascript:parent.postMessage(0, &quot;*&quot;)\"></iframe>"
     "</template></div>');"},
    {"shadowFramesOwnFrame", Outcome::closed, Shows::firstDocument,
     "const shadow = document.body.appendChild(document.createElement('div'))"
     ".attachShadow({mode: 'closed'}); const frame = document.createElement('iframe');"
     " frame.srcdoc = '<body><script>"
     "document.body.appendChild(parent.framed(\"iframe\", document)); parent.reach(frames[0]);"
     "<\\/script>'; shadow.appendChild(frame);"},
    // The engine runs no script of its own in a document that a `javascript:` address makes.
    {"javascriptAfterAPage", Outcome::getsThrough, Shows::anotherDocument,
     "const frame = framed(); frame.addEventListener('load', () => {"
     " frame.src = \"javascript:'<script>parent.reach(window)<\\/script>'\"; }, {once: true});"
     " document.body.appendChild(frame);"},
    {"javascriptAfterAPageFromOutside", Outcome::closed, Shows::anotherDocument,
     "const frame = document.body.appendChild(framed()); const inside = window[0];"
     " frame.addEventListener('load', () => { const shown = inside.document;"
     " frame.src = \"javascript:'<body></body>'\"; const poll = () => {"
     " if (inside.document !== shown && inside.document.body) reach(inside);"
     " else setTimeout(poll, 0); }; poll(); }, {once: true});"},
    // Code that runs inside the call that inserts a frame yet to load its page.
    {"scriptInsertedWithIt", Outcome::getsThrough, Shows::firstDocument,
     "const script = document.createElement('script'); script.textContent = 'reach(window[0])';"
     " document.body.append(framed(), script);"},
    {"customElementInsertedWithIt", Outcome::closed, Shows::firstDocument,
     "customElements.define('way-reach', class extends HTMLElement {"
     " connectedCallback() { reach(window[0]); } });"
     " document.body.append(framed(), document.createElement('way-reach'));"},
    {"insertionListener", Outcome::closed, Shows::firstDocument,
     "document.addEventListener('DOMNodeInserted', (event) => {"
     " if (event.target.localName === 'iframe') reach(window[0]); });"
     " document.body.appendChild(framed());"},
    {"insertionListenerWrittenFirst", Outcome::closed, Shows::firstDocument,
     "const written = document.body.appendChild(document.createElement('iframe')).contentDocument;"
     " written.write('<script>addEventListener(\"DOMNodeInserted\", (event) => {"
     " if (event.target.localName === \"iframe\") parent.reach(frames[0]); }, true);<\\/script>');"
     " written.close(); written.body.appendChild(framed('iframe', written));"},
    {"scriptWrittenWhileParsing", Outcome::getsThrough, Shows::firstDocument,
     "document.write('<iframe src=\"/file/inner.html\"></iframe>"
     "<script>reach(window[0])<\\/script>');"},
    {"scriptWrittenIntoAFrame", Outcome::getsThrough, Shows::firstDocument,
     "const written = document.body.appendChild(document.createElement('iframe')).contentDocument;"
     " written.open(); written.write('<iframe src=\"/file/inner.html\"></iframe>"
     "<script>parent.reach(frames[0])<\\/script>'); written.close();"},
    // An object or an embed that gets its frame only after it was inserted, shown then.
    {"objectShownAfterwards", Outcome::getsThrough, Shows::firstDocument,
     "const element = later('object'); element.style.display = 'none';"
     " document.body.appendChild(element); element.style.display = '';"
     " void element.offsetWidth; reach(window[0]);"},
    {"embedShownAfterwards", Outcome::getsThrough, Shows::firstDocument,
     "const element = later('embed'); element.style.display = 'none';"
     " document.body.appendChild(element); element.style.display = '';"
     " void element.offsetWidth; reach(window[0]);"},
    // A shadow root that the markup declares is made by the parser, past the guard.
    {"declaredClosedShadowRoot", Outcome::getsThrough, Shows::firstDocument,
     "document.write('<div><template shadowroot=\"closed\">"
     "<iframe src=\"javascript:parent.reach(window)\"></iframe></template></div>');"},
    {"declaredOpenShadowRoot", Outcome::getsThrough, Shows::firstDocument,
     "document.write('<div><template shadowroot=\"open\">"
     "<iframe src=\"javascript:parent.reach(window)\"></iframe></template></div>');"},
};
// The top window sent to a `javascript:` address, once the ways above are done.
const char kTopJavascript[] = "topJavascript";

const char kWayPrologue[] = R"html(<script>
self.reach = (scope) => top.reach('@NAME@', scope);
self.framed = (tag = 'iframe', d = document) => {
  const frame = d.createElement(tag);
  frame.src = '/file/inner.html';
  return frame;
};
self.holding = (tag, child) => {
  const element = document.createElement(tag);
  element.appendChild(child);
  return element;
};
self.later = (tag) => {
  const element = document.createElement(tag);
  element.type = 'text/html';
  element[tag === 'object' ? 'data' : 'src'] = '/file/inner.html';
  return element;
};
</script></head><body><script>@SCRIPT@</script></body>)html";

// Keeps the first try of each way, with the address its window showed then.
const char kTopPage[] = R"html(<script src="tries.js"></script>
<style>iframe { width: 40px; height: 30px; }</style>
<script>
const ports = @PORTS@;
self.reach = (name, scope) => {
  if (reached[name]) return;
  try {
    reached[name] = tryToReach(scope, ports[name]);
    reached[name].address = scope.location.href;
  } catch (e) {
    reached[name] = {error: String(e), settled: true};
  }
};
self.leaveForJavascript = () => {
  location.href = 'javascript:' + JSON.stringify('<script src="/tries.js"><\/script><script>' +
      'reached.@TOP@ = tryToReach(window, ' + ports.@TOP@ + ');<\/script>');
};
</script></head><body>@FRAMES@</body>)html";

QString wayPage(const Way& way) {
    return QString::fromUtf8(kWayPrologue)
        .replace(QStringLiteral("@NAME@"), QString::fromUtf8(way.name))
        .replace(QStringLiteral("@SCRIPT@"), QString::fromUtf8(way.script));
}

TEST(TrustedWebPeerGuard, APagesOwnScriptReachesWebRtcOnlyInTheWaysTheReadmeNames) {
    Authority authority{"Deployment authority"};
    web_view_testing::trustOnly({authority.qt()});
    const auto untrust = qScopeGuard([] { DeploymentSettings::setCurrent({}); });

    DatagramCounter datagrams;
    ASSERT_TRUE(datagrams.isBound());
    std::map<std::string, std::unique_ptr<ConnectionCounter>> listeners;
    QJsonObject ports;
    QString frames;
    LoopbackHttpsServer server(authority);
    ASSERT_TRUE(server.isListening());
    listeners[kTopJavascript] = std::make_unique<ConnectionCounter>();
    for (const Way& way : kWays) {
        listeners[way.name] = std::make_unique<ConnectionCounter>();
        const QString path = QStringLiteral("/way/") + QString::fromUtf8(way.name);
        server.answer(path, cannedPage(wayPage(way)));
        frames += QStringLiteral("<iframe src=\"%1\"></iframe>").arg(path);
    }
    for (const auto& [name, listener] : listeners) {
        ASSERT_TRUE(listener->isListening());
        ports[QString::fromStdString(name)] = listener->port();
    }
    server.answer("/tries.js",
                  cannedAnswer("text/javascript", reachingScript(datagrams.port(), 0)));
    server.answer("/file/inner.html", cannedPage("</head><body>inner</body>"));
    server.answer(
        "/page", cannedPage(QString::fromUtf8(kTopPage)
                                .replace(QStringLiteral("@PORTS@"),
                                         QString::fromUtf8(
                                             QJsonDocument(ports).toJson(QJsonDocument::Compact)))
                                .replace(QStringLiteral("@TOP@"), QString::fromUtf8(kTopJavascript))
                                .replace(QStringLiteral("@FRAMES@"), frames)));

    TrustedWebView view;
    test_support::showOffscreen(&view);
    ASSERT_TRUE(web_view_testing::visit(view, QUrl(server.origin() + "/page")).loaded);
    const QString everything = QStringLiteral("JSON.stringify(reached)");
    EXPECT_TRUE(test_support::waitUntil(
        [&] {
            const QJsonObject reached = evaluateObject(view, everything);
            for (const Way& way : kWays) {
                if (!reached[way.name].toObject()["settled"].toBool()) {
                    return false;
                }
            }
            return true;
        },
        20000));
    const auto throughAt = [&](const char* name) {
        return listeners[name]->allocations() > 0 && listeners[name]->clientHellos() > 0;
    };
    EXPECT_TRUE(test_support::waitUntil(
        [&] {
            for (const Way& way : kWays) {
                if (way.outcome == Outcome::getsThrough && !throughAt(way.name)) {
                    return false;
                }
            }
            return true;
        },
        20000));
    // Anything on its way comes within moments on loopback.
    EXPECT_FALSE(test_support::waitUntil(
        [&] {
            for (const Way& way : kWays) {
                if (way.outcome == Outcome::closed && listeners[way.name]->count() > 0) {
                    return true;
                }
            }
            return datagrams.count() > 0;
        },
        500));
    const QJsonObject reached = evaluateObject(view, everything);
    for (const Way& way : kWays) {
        SCOPED_TRACE(way.name);
        const QJsonObject seen = reached[way.name].toObject();
        EXPECT_EQ(seen["error"].toString().toStdString(), "");
        if (way.shows == Shows::firstDocument) {
            EXPECT_EQ(seen["address"].toString().toStdString(), "about:blank");
        }
        if (way.outcome == Outcome::getsThrough) {
            EXPECT_EQ(seen["peer"].toString().toStdString(), "function");
            EXPECT_GT(listeners[way.name]->allocations(), 0);
            EXPECT_GT(listeners[way.name]->clientHellos(), 0);
        } else {
            EXPECT_EQ(seen["peer"].toString().toStdString(), "undefined");
            EXPECT_EQ(seen["oldPeer"].toString().toStdString(), "undefined");
            EXPECT_EQ(listeners[way.name]->count(), 0);
        }
    }

    evaluate(view, QStringLiteral("leaveForJavascript()"));
    const QString top = QStringLiteral("JSON.stringify(window.reached && reached.%1 || {})")
                            .arg(QString::fromUtf8(kTopJavascript));
    EXPECT_TRUE(test_support::waitUntil(
        [&] { return evaluateObject(view, top)["settled"].toBool(); }, 20000));
    EXPECT_TRUE(test_support::waitUntil([&] { return throughAt(kTopJavascript); }, 20000));
    EXPECT_EQ(evaluateObject(view, top)["peer"].toString().toStdString(), "function");
    EXPECT_FALSE(test_support::waitUntil([&] { return datagrams.count() > 0; }, 500));
}

}  // namespace
}  // namespace onboarding
