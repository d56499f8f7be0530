#include "components/trusted_web_view.h"

#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "helpers/deployment_settings.h"
#include "helpers/trusted_authorities.h"

namespace onboarding {

TrustedWebView::TrustedWebView(QWidget* parent)
    : TrustedWebView(DeploymentSettings::current().caCertificates(), parent) {}

TrustedWebView::TrustedWebView(const QList<QSslCertificate>& authorities, QWidget* parent)
    : QWebEngineView(parent),
      _authorities(std::make_unique<TrustedAuthorities>(authorities)),
      // A profile without a storage name is off the record.
      _profile(new QWebEngineProfile(this)),
      _page(nullptr) {
    _profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    _profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    _page = new QWebEnginePage(_profile, this);
    _page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    _page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    connect(_page, &QWebEnginePage::certificateError, this,
            [this](const QWebEngineCertificateError& error) { judge(error); });
    setPage(_page);
}

TrustedWebView::~TrustedWebView() {
    // The page must go before the profile it runs in.
    delete _page;
}

void TrustedWebView::judge(QWebEngineCertificateError error) {
    // Only an authority the engine does not know is ever looked at again: any other fault
    // (expired, revoked, weak, a name the engine itself found wrong) stays a refusal.
    std::optional<QString> refusal;
    if (error.type() != QWebEngineCertificateError::CertificateAuthorityInvalid ||
        !error.isOverridable()) {
        refusal = error.description();
    } else {
        refusal = _authorities->refusal(error.certificateChain(), error.url().host());
    }
    if (!refusal) {
        error.acceptCertificate();
        return;
    }
    error.rejectCertificate();
    emit certificateRefused(*refusal);
}

}  // namespace onboarding
