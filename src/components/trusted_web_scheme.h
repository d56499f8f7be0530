// The address scheme through which the module's web view loads every page and resource:
// "onboarding-https://host:port/…" stands for "https://host:port/…" fetched by the module's own
// network stack (trusted_web_view.h says why). Registered with the browser engine while the
// program loads, before main(): the engine accepts new schemes only before it starts.
//
// Also the one origin rule of the view's pages, so that both spellings of an address, and an
// address with or without its scheme's default port, name the same origin.
#pragma once

#include <QByteArray>
#include <QUrl>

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

}  // namespace onboarding::trusted_web_scheme
