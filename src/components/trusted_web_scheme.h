// The address scheme through which the module's web view loads every page and resource:
// "onboarding-https://host:port/…" stands for "https://host:port/…" fetched by the module's own
// network stack (trusted_web_view.h says why). Registered with the browser engine while the
// program loads, before main(): the engine accepts new schemes only before it starts.
//
// Also the one origin rule of the view's pages, so that both spellings of an address, and an
// address with or without its scheme's default port, name the same origin.
//
// The same place gives the engine the switches that keep a page's own connections off the
// network (engineSwitches below), while the host's QApplication is made: the engine reads them
// once, for the whole process, when it starts.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace onboarding::trusted_web_scheme {

inline constexpr char kName[] = "onboarding-https";

// False when the engine had started before the module could register the scheme (a module
// loaded from a plugin after the host's own web views ran): the view then loads nothing.
bool isRegistered();

// "https://…" as the view loads it; any other address unchanged.
QUrl viewAddress(const QUrl& networkAddress);
// The address the view's scheme stands for ("https://…"); any other address unchanged.
QUrl networkAddress(const QUrl& viewAddress);

// Same scheme, host and port, in either spelling, with the scheme's default port filled in
// where the address names none. Addresses without a host have no origin to share.
bool sameOrigin(const QUrl& a, const QUrl& b);

// The address's origin as a log line may carry it ("https://host:port"; the scheme alone for an
// address without a host): its path and query may hold what a page knows of the customer.
QString originText(const QUrl& address);

// QTWEBENGINE_CHROMIUM_FLAGS with the host's own switches and the module's: WebTransport off
// (merged into the host's one --disable-blink-features) and WebRTC kept off UDP. `hostFlags`:
// that variable as the host set it, none when unset; then the engine would take its switches
// from `arguments`, the command line, after "--webEngineArgs", and these come along instead.
QString engineSwitches(const std::optional<QString>& hostFlags, const QStringList& arguments);

}  // namespace onboarding::trusted_web_scheme
