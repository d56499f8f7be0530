// What the web view's tests share: certificate authorities of their own (made with OpenSSL), the
// deployment's trust, and loading a page in a view and running a script of it.
#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>

class QWebEngineView;

namespace onboarding::web_view_testing {

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

// A certificate authority of the tests' own, and server certificates it signs.
struct Authority {
    KeyPtr key{EVP_EC_gen("P-256")};
    X509Ptr certificate;

    explicit Authority(const char* name);

    struct Leaf {
        KeyPtr key;
        X509Ptr certificate;

        QSslCertificate qtCertificate() const;
        QSslKey qtKey() const;
    };
    // `altNames` as in a subjectAltName line ("IP:127.0.0.1", "DNS:example.test").
    Leaf issue(const char* altNames, long validFromDays = -1, long validToDays = 2) const;
    QSslCertificate qt() const;

    static QSslCertificate toQt(X509* x);

private:
    X509Ptr make(EVP_PKEY* subjectKey, const char* name, X509* issuer, const char* altNames,
                 long fromDays = -1, long toDays = 2) const;
};

// Writes a server's certificate and key where the sandbox can read them.
bool writeServerFiles(const Authority::Leaf& leaf, const QString& certFile, const QString& keyFile);

// The deployment trusts exactly these authorities.
void trustOnly(const QList<QSslCertificate>& authorities);

struct Visit {
    bool loaded = false;
    QString title;
};

// Loads the address in the view and waits for the load to end.
Visit visit(QWebEngineView& view, const QUrl& url);

// What a script of the page gives back.
QVariant evaluate(QWebEngineView& view, const QString& script);

QByteArray titledPage(const QString& title);

}  // namespace onboarding::web_view_testing
