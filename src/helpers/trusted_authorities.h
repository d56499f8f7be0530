// An exact check of a server's certificate chain against a fixed set of certificate authorities,
// with OpenSSL: the chain must lead to one of these authorities (no other store, no system list
// is consulted), be valid now, be meant for a TLS server, and name the host (an IP address is
// checked against the certificate's IP entries, a host name against its DNS entries).
//
// The web view uses it where the browser engine does not know the deployment's authorities.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>
#include <memory>
#include <optional>

namespace onboarding {

class TrustedAuthorities {
public:
    explicit TrustedAuthorities(const QList<QSslCertificate>& authorities);
    ~TrustedAuthorities();
    TrustedAuthorities(const TrustedAuthorities&) = delete;
    TrustedAuthorities& operator=(const TrustedAuthorities&) = delete;

    // Nothing when the chain (the server's certificate first, then what it sent with it) is
    // trusted for the host; otherwise why not, in OpenSSL's words.
    std::optional<QString> refusal(const QList<QSslCertificate>& chain, const QString& host) const;

private:
    struct Store;
    std::unique_ptr<Store> _store;
};

}  // namespace onboarding
