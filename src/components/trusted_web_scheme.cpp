#include "components/trusted_web_scheme.h"

#include <QCoreApplication>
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

const QString kDisabledBlinkFeatures = QStringLiteral("--disable-blink-features=");
const QString kWebRtcIpHandling = QStringLiteral("--force-webrtc-ip-handling-policy=");
const char kEngineFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

// The switches as the engine reads them from its environment variable: split at spaces,
// quotes removed, a space inside quotes kept.
QStringList engineSwitchesOf(const QString& flags) {
    QStringList switches;
    QString current;
    bool quoted = false;
    bool inSwitch = false;
    for (const QChar c : flags) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inSwitch = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (inSwitch) {
                switches.append(current);
            }
            current.clear();
            inSwitch = false;
        } else {
            current += c;
            inSwitch = true;
        }
    }
    if (inSwitch) {
        switches.append(current);
    }
    return switches;
}

// The engine's switches of a command line: those after "--webEngineArgs".
QStringList commandLineEngineSwitches(const QStringList& arguments) {
    const qsizetype start = arguments.indexOf(QStringLiteral("--webEngineArgs"));
    return start < 0 ? QStringList() : arguments.mid(start + 1);
}

// Back into one value of the environment variable.
QString engineFlagsOf(const QStringList& switches) {
    QStringList quoted;
    for (const QString& engineSwitch : switches) {
        quoted.append(engineSwitch.contains(QLatin1Char(' '))
                          ? QLatin1Char('"') + engineSwitch + QLatin1Char('"')
                          : engineSwitch);
    }
    return quoted.join(QLatin1Char(' '));
}

// While the host's QApplication is being made: its command line is known, and the engine
// reads its switches later, when it starts.
void addEngineSwitches() {
    const std::optional<QString> hostFlags =
        qEnvironmentVariableIsSet(kEngineFlagsVariable)
            ? std::optional<QString>(qEnvironmentVariable(kEngineFlagsVariable))
            : std::nullopt;
    qputenv(kEngineFlagsVariable,
            engineSwitches(hostFlags, QCoreApplication::arguments()).toLocal8Bit());
}

void registerScheme() {
    QWebEngineUrlScheme scheme(kName);
    // Host and port as in https, so that relative addresses and origins work as they do there;
    // secure, so that the pages get what https pages get; CORS, so that requests from another
    // origin may reach the scheme under the CORS rules, as on https. A page's XMLHttpRequests of
    // the scheme's addresses, relative ones included, work. This engine has no flag that opens a
    // scheme to the Fetch API: `fetch` of an "onboarding-https" address, a relative one
    // included, fails; `fetch` of the same server's absolute https address goes through the
    // module's client as every https address does.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::HostAndPort);
    scheme.setDefaultPort(443);
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// While the program loads, before main(): so before any QApplication and any web view of the
// host's.
Q_CONSTRUCTOR_FUNCTION(registerScheme)
Q_COREAPP_STARTUP_FUNCTION(addEngineSwitches)

}  // namespace

QString originText(const QUrl& address) {
    const QUrl network = networkAddress(address);
    if (network.host().isEmpty()) {
        return network.scheme();
    }
    return network
        .adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                  QUrl::RemoveFragment)
        .toString();
}

QString engineSwitches(const std::optional<QString>& hostFlags, const QStringList& arguments) {
    const QStringList hostSwitches =
        hostFlags ? engineSwitchesOf(*hostFlags) : commandLineEngineSwitches(arguments);
    QStringList switches;
    QStringList disabledFeatures;
    for (const QString& hostSwitch : hostSwitches) {
        if (hostSwitch.startsWith(kDisabledBlinkFeatures)) {
            disabledFeatures.append(hostSwitch.mid(kDisabledBlinkFeatures.size())
                                        .split(QLatin1Char(','), Qt::SkipEmptyParts));
        } else if (!hostSwitch.startsWith(kWebRtcIpHandling)) {
            switches.append(hostSwitch);
        }
    }
    const QString webTransport = QStringLiteral("WebTransport");
    if (!disabledFeatures.contains(webTransport)) {
        disabledFeatures.append(webTransport);
    }
    switches.append(kDisabledBlinkFeatures + disabledFeatures.join(QLatin1Char(',')));
    switches.append(kWebRtcIpHandling + QStringLiteral("disable_non_proxied_udp"));
    return engineFlagsOf(switches);
}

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
