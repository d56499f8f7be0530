// The web view of the module's own pages (the contract page). It trusts exactly what the module's
// HTTP client trusts: the deployment's certificate authorities
// (DeploymentSettings::caCertificates()), certificates always verified. The browser engine itself
// fetches nothing, so its own certificate store (the system's or a user database) decides
// nothing; a page's own connections (WebRTC, WebTransport) are kept off the network by the
// engine's switches (trusted_web_scheme.h) and by removing WebRTC from every document the
// engine loads and every window of its own origin that a page reaches, before its scripts hold
// it (trusted_web_peer_guard.h names the ways a page's own script still gets it).
//
// How: every https address the view loads, as a page, a frame or a resource, is taken over by
// the module's scheme "onboarding-https" (trusted_web_scheme.h), whose handler fetches the same
// https address through HttpExchange and hands the answer to the engine. Every request of any
// other scheme (http, ws, wss, file…) is blocked. So a page sees its origin as
// "onboarding-https://host:port"; its relative and its absolute https addresses both stay on
// that scheme, and `trusted_web_scheme::networkAddress` turns them back into https addresses.
//
// What the engine of this Qt leaves out: only GET requests are answered (a scheme handler is not
// given the body of a POST); cookies that a server sets are not sent back (each request is an
// exchange of its own); an answer with an error status (400 and above) fails its request, so
// the server's own error page is not shown, and of an answer's headers only its content type
// reaches the page; a page's `fetch` of the scheme's addresses fails (XMLHttpRequest works). A
// redirect on the same origin is handed to the engine, so the page takes the new address; one
// to another origin, or one that names no address, fails its request.
//
// The scheme is registered with the engine while the program loads, before main(); a host has
// nothing to call before making its QApplication. A host that loads the module later (from a
// plugin, after its own web views started the engine) gets views that load nothing, and a line in
// the log that says why.
//
// The page runs in an off-the-record profile of its own: no disk cache, no persistent cookies,
// nothing of a visit kept after the view goes. Media play only after a user gesture, and scripts
// open no window by themselves.
#pragma once

#include <QWebEngineView>

class QWebEnginePage;
class QWebEngineProfile;

namespace onboarding {

class TrustedWebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit TrustedWebView(QWidget* parent = nullptr);
    ~TrustedWebView() override;

private:
    QWebEngineProfile* _profile;
    QWebEnginePage* _page;
};

}  // namespace onboarding
