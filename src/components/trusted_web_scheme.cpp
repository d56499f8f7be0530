#include "components/trusted_web_scheme.h"

#include <QWebEngineUrlScheme>

namespace onboarding::trusted_web_scheme {
namespace {

const QString kHttps = QStringLiteral("https");

QString schemeName() {
    return QString::fromLatin1(kName);
}

QUrl withScheme(QUrl address, const QString& scheme) {
    address.setScheme(scheme);
    return address;
}

int defaultPort(const QString& scheme) {
    if (scheme == kHttps || scheme == QLatin1String("wss")) {
        return 443;
    }
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) {
        return 80;
    }
    return -1;
}

void registerScheme() {
    QWebEngineUrlScheme scheme(kName);
    // Host and port as in https, so that relative addresses and origins work as they do there;
    // secure, so that the pages get what https pages get; CORS, so that their requests to their
    // own server (fetch, XMLHttpRequest) are allowed.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
    scheme.setDefaultPort(443);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// While the program loads, before main(): so before any QApplication and any web view of the
// host's.
Q_CONSTRUCTOR_FUNCTION(registerScheme)

}  // namespace

bool isRegistered() {
    return QWebEngineUrlScheme::schemeByName(kName).name() == kName;
}

QUrl viewAddress(const QUrl& networkAddress) {
    return networkAddress.scheme() == kHttps ? withScheme(networkAddress, schemeName())
                                             : networkAddress;
}

QUrl networkAddress(const QUrl& viewAddress) {
    return viewAddress.scheme() == schemeName() ? withScheme(viewAddress, kHttps) : viewAddress;
}

bool sameOrigin(const QUrl& a, const QUrl& b) {
    const QUrl first = networkAddress(a);
    const QUrl second = networkAddress(b);
    if (first.host().isEmpty() || second.host().isEmpty()) {
        return false;
    }
    return first.scheme() == second.scheme() && first.host() == second.host() &&
           first.port(defaultPort(first.scheme())) == second.port(defaultPort(second.scheme()));
}

}  // namespace onboarding::trusted_web_scheme
