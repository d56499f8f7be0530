/*
 * Checks a server's certificate chain with OpenSSL against a store that the constructor fills once
 * from the given authorities. Each Qt certificate is turned into an X509 through its DER bytes and
 * held by a unique_ptr with a matching free function. refusal first turns away an empty store,
 * chain or host. It then separates the leaf from the rest of the chain, sets server purpose and
 * the host or IP on a verify context, and returns either nothing or OpenSSL's error text.
 */
#include "helpers/trusted_authorities.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <QHostAddress>

namespace onboarding {
namespace {

struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;

struct ChainFree {
    void operator()(STACK_OF(X509) * chain) const { sk_X509_pop_free(chain, X509_free); }
};
struct ContextFree {
    void operator()(X509_STORE_CTX* context) const { X509_STORE_CTX_free(context); }
};

// Returns an empty pointer when the DER bytes do not parse. Callers treat that as an unreadable
// certificate.
X509Ptr toX509(const QSslCertificate& certificate) {
    const QByteArray der = certificate.toDer();
    const auto* bytes = reinterpret_cast<const unsigned char*>(der.constData());
    // d2i_X509 moves the pointer it is given, so a local copy of the data pointer is passed rather
    // than the buffer's own.
    return X509Ptr(d2i_X509(nullptr, &bytes, der.size()));
}

}  // namespace

struct TrustedAuthorities::Store {
    ~Store() { X509_STORE_free(store); }
    // X509_STORE_new can return null. refusal checks that first, and the constructor then adds
    // nothing.
    X509_STORE* store = X509_STORE_new();
};

TrustedAuthorities::TrustedAuthorities(const QList<QSslCertificate>& authorities)
    : _store(std::make_unique<Store>()) {
    for (const QSslCertificate& authority : authorities) {
        // The store takes its own reference; an unreadable entry trusts nothing.
        if (X509Ptr certificate = toX509(authority); certificate && _store->store) {
            X509_STORE_add_cert(_store->store, certificate.get());
        }
    }
}

TrustedAuthorities::~TrustedAuthorities() = default;

std::optional<QString> TrustedAuthorities::refusal(const QList<QSslCertificate>& chain,
                                                   const QString& host) const {
    if (!_store->store) {
        return QStringLiteral("no certificate store");
    }
    if (chain.isEmpty()) {
        return QStringLiteral("no certificate");
    }
    if (host.isEmpty()) {
        return QStringLiteral("no host name");
    }
    // Only the store's authorities are trust anchors. The leaf is the certificate being verified,
    // and everything after it goes into the untrusted stack as possible intermediates.
    const X509Ptr leaf = toX509(chain.first());
    std::unique_ptr<STACK_OF(X509), ChainFree> untrusted(sk_X509_new_null());
    if (!leaf || !untrusted) {
        return QStringLiteral("unreadable certificate");
    }
    for (qsizetype i = 1; i < chain.size(); ++i) {
        X509Ptr next = toX509(chain.at(i));
        if (!next) {
            return QStringLiteral("unreadable certificate");
        }
        // sk_X509_push returns the new count when it succeeds. The stack then owns the certificate
        // and ChainFree frees it; when the push fails, next still owns it and frees it at the end
        // of the iteration.
        if (sk_X509_push(untrusted.get(), next.get()) > 0) {
            next.release();
        }
    }
    const std::unique_ptr<X509_STORE_CTX, ContextFree> context(X509_STORE_CTX_new());
    if (!context ||
        X509_STORE_CTX_init(context.get(), _store->store, leaf.get(), untrusted.get()) != 1) {
        return QStringLiteral("cannot start the check");
    }
    X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(context.get());
    X509_VERIFY_PARAM_set_purpose(param, X509_PURPOSE_SSL_SERVER);
    // Rejects wildcards that cover only part of a label.
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    const QByteArray name = host.toUtf8();
    const bool named = QHostAddress(host).isNull()
                           ? X509_VERIFY_PARAM_set1_host(param, name.constData(), name.size()) == 1
                           : X509_VERIFY_PARAM_set1_ip_asc(param, name.constData()) == 1;
    if (!named) {
        return QStringLiteral("unusable host name");
    }
    if (X509_verify_cert(context.get()) == 1) {
        return std::nullopt;
    }
    // The context's error code becomes OpenSSL's own text for it.
    return QString::fromUtf8(
        X509_verify_cert_error_string(X509_STORE_CTX_get_error(context.get())));
}

}  // namespace onboarding
