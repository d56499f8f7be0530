// The web view of the module's own pages (the contract page): it trusts exactly the deployment's
// certificate authorities. The browser engine does not use Qt's CA list, so it reports a server
// certificate of a private authority as an error; the view then checks the chain and the host
// name itself against the deployment's authorities (helpers/trusted_authorities.h) and accepts
// the certificate only when that check passes. Nothing else is ever overridden.
//
// The page runs in an off-the-record profile of its own: no disk cache, no persistent cookies,
// nothing of a visit kept after the view goes. Media play only after a user gesture.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QWebEngineView>
#include <memory>

class QWebEngineCertificateError;
class QWebEnginePage;
class QWebEngineProfile;

namespace onboarding {

class TrustedAuthorities;

class TrustedWebView : public QWebEngineView {
    Q_OBJECT
public:
    // Trusts the running deployment's authorities (DeploymentSettings::caCertificates()).
    explicit TrustedWebView(QWidget* parent = nullptr);
    TrustedWebView(const QList<QSslCertificate>& authorities, QWidget* parent = nullptr);
    ~TrustedWebView() override;

signals:
    // A server's certificate was refused, with the reason; the address (which may carry a
    // session token) is never part of it. The load then fails.
    void certificateRefused(const QString& reason);

private:
    void judge(QWebEngineCertificateError error);

    std::unique_ptr<TrustedAuthorities> _authorities;
    QWebEngineProfile* _profile;
    QWebEnginePage* _page;
};

}  // namespace onboarding
