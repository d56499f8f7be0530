// What the web view's tests share: certificate authorities of their own (made with OpenSSL), the
// deployment's trust, and loading a page in a view and running a script of it.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>

#include "sandbox/tls_identity.h"

class QWebEngineView;

namespace onboarding::web_view_testing {

using X509Ptr = sandbox::X509Ptr;
using KeyPtr = sandbox::PkeyPtr;

// A certificate authority of the tests' own, and server certificates it signs (made as the
// sandbox makes its own).
struct Authority {
    KeyPtr key = sandbox::newKey();
    X509Ptr certificate;

    explicit Authority(const char* name);

    struct Leaf {
        KeyPtr key;
        X509Ptr certificate;

        QSslCertificate qtCertificate() const;
        QSslKey qtKey() const;
    };
    // `altNames` as in a subjectAltName line ("IP:127.0.0.1", "DNS:example.test").
    Leaf issue(const char* altNames) const;
    QSslCertificate qt() const;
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
// The object a script of the page gives back as JSON text.
QJsonObject evaluateObject(QWebEngineView& view, const QString& script);

QByteArray titledPage(const QString& title);

}  // namespace onboarding::web_view_testing
