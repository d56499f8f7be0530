#include "components/tests/web_view_fixture.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <optional>

#include "helpers/deployment_settings.h"
#include "test_support/widget_helpers.h"

namespace onboarding::web_view_testing {
namespace {

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    ASSERT_TRUE(ext);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

}  // namespace

Authority::Authority(const char* name) {
    certificate = make(key.get(), name, nullptr, {});
}

Authority::Leaf Authority::issue(const char* altNames, long validFromDays, long validToDays) const {
    KeyPtr leafKey(EVP_EC_gen("P-256"));
    X509Ptr leaf =
        make(leafKey.get(), "server", certificate.get(), altNames, validFromDays, validToDays);
    return Leaf{std::move(leafKey), std::move(leaf)};
}

QSslCertificate Authority::qt() const {
    return toQt(certificate.get());
}

QSslCertificate Authority::toQt(X509* x) {
    unsigned char* der = nullptr;
    const int size = i2d_X509(x, &der);
    QSslCertificate out(QByteArray(reinterpret_cast<char*>(der), size), QSsl::Der);
    OPENSSL_free(der);
    return out;
}

QSslCertificate Authority::Leaf::qtCertificate() const {
    return toQt(certificate.get());
}

QSslKey Authority::Leaf::qtKey() const {
    unsigned char* der = nullptr;
    const int size = i2d_PrivateKey(key.get(), &der);
    QSslKey out(QByteArray(reinterpret_cast<char*>(der), size), QSsl::Ec, QSsl::Der);
    OPENSSL_free(der);
    return out;
}

X509Ptr Authority::make(EVP_PKEY* subjectKey, const char* name, X509* issuer, const char* altNames,
                        long fromDays, long toDays) const {
    X509Ptr cert(X509_new());
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), fromDays * 24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), toDays * 24 * 3600);
    X509_set_pubkey(cert.get(), subjectKey);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name), -1, -1, 0);
    X509* signer = issuer ? issuer : cert.get();
    X509_set_issuer_name(cert.get(), X509_get_subject_name(signer));
    if (!issuer) {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert.get(), signer, NID_key_usage, "critical,digitalSignature");
        addExtension(cert.get(), signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert.get(), signer, NID_subject_alt_name, altNames);
    }
    X509_sign(cert.get(), issuer ? key.get() : subjectKey, EVP_sha256());
    return cert;
}

bool writeServerFiles(const Authority::Leaf& leaf, const QString& certFile,
                      const QString& keyFile) {
    FILE* c = std::fopen(certFile.toLocal8Bit().constData(), "w");
    FILE* k = std::fopen(keyFile.toLocal8Bit().constData(), "w");
    const bool ok =
        c && k && PEM_write_X509(c, leaf.certificate.get()) == 1 &&
        PEM_write_PrivateKey(k, leaf.key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    if (c) {
        std::fclose(c);
    }
    if (k) {
        std::fclose(k);
    }
    return ok;
}

void trustOnly(const QList<QSslCertificate>& authorities) {
    DeploymentSettings settings;
    settings.useSystemCaCertificates = false;
    settings.extraCaCertificates = authorities;
    DeploymentSettings::setCurrent(settings);
}

Visit visit(QWebEngineView& view, const QUrl& url) {
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(url);
    EXPECT_TRUE(finished.wait(20000));
    return Visit{!finished.isEmpty() && finished.first().first().toBool(), view.title()};
}

QVariant evaluate(QWebEngineView& view, const QString& script) {
    std::optional<QVariant> result;
    view.page()->runJavaScript(script, [&result](const QVariant& value) { result = value; });
    EXPECT_TRUE(test_support::waitUntil([&] { return result.has_value(); }, 20000));
    return result.value_or(QVariant());
}

QByteArray titledPage(const QString& title) {
    return (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title +
            QStringLiteral("</title></head><body>x</body></html>"))
        .toUtf8();
}

}  // namespace onboarding::web_view_testing
