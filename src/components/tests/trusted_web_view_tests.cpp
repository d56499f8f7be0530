// The web view's trust: the sandbox's contract page loads with its own authority trusted, and a
// server whose certificate comes from another authority, or from the right one for another host
// name, does not. Servers are the sandbox itself, serving certificates made here with OpenSSL.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include "components/trusted_web_view.h"
#include "helpers/deployment_settings.h"
#include "helpers/trusted_authorities.h"
#include "test_support/sandbox_launcher.h"
#include "test_support/widget_helpers.h"

namespace onboarding {
namespace {

using test_support::SandboxService;

const QString kContractTitle = QStringLiteral("Hợp đồng mở tài khoản");

struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using X509Ptr = std::unique_ptr<X509, X509Free>;
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    ASSERT_TRUE(ext);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate authority of the tests' own, and server certificates it signs.
struct Authority {
    KeyPtr key{EVP_EC_gen("P-256")};
    X509Ptr certificate;

    explicit Authority(const char* name) { certificate = make(key.get(), name, nullptr, {}); }

    struct Leaf {
        KeyPtr key;
        X509Ptr certificate;
    };
    // `altNames` as in a subjectAltName line ("IP:127.0.0.1", "DNS:example.test").
    Leaf issue(const char* altNames, long validFromDays = -1, long validToDays = 2) const {
        KeyPtr leafKey(EVP_EC_gen("P-256"));
        X509Ptr leaf =
            make(leafKey.get(), "server", certificate.get(), altNames, validFromDays, validToDays);
        return Leaf{std::move(leafKey), std::move(leaf)};
    }
    QSslCertificate qt() const { return toQt(certificate.get()); }

    static QSslCertificate toQt(X509* x) {
        unsigned char* der = nullptr;
        const int size = i2d_X509(x, &der);
        QSslCertificate out(QByteArray(reinterpret_cast<char*>(der), size), QSsl::Der);
        OPENSSL_free(der);
        return out;
    }

private:
    X509Ptr make(EVP_PKEY* subjectKey, const char* name, X509* issuer, const char* altNames,
                 long fromDays = -1, long toDays = 2) const {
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
};

// Writes a server's certificate and key where the sandbox can read them.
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

// A session token from the sandbox: a registration confirmed with the one-time password.
QString sessionToken(const SandboxService& sandbox) {
    QNetworkAccessManager network;
    const auto post = [&](const QString& path, QJsonObject body) {
        QNetworkRequest request(QUrl(sandbox.baseUrl() + path));
        request.setSslConfiguration(sandbox.sslConfiguration());
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // The headers every call of the module carries.
        request.setRawHeader("clientId", "MOBILE_KIRA/android");
        request.setRawHeader("channel", "SDK");
        request.setRawHeader("lang", "vi");
        request.setRawHeader("partnerCode", "TEST");
        request.setRawHeader("campaignCode", "TEST");
        request.setRawHeader("deviceType", "android");
        QNetworkReply* reply = network.post(request, QJsonDocument(body).toJson());
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        delete reply;
        return answer["data"].toObject();
    };
    QJsonObject registration;
    for (const char* key :
         {"partnerCode", "referralCode", "campaignId", "adjustAdid", "adjustNetworkName",
          "adjustCampaignName", "adjustTrackerName", "adjustAdgroupName", "adjustCreativeName"}) {
        registration[key] = "";
    }
    registration["phone"] = "0912345678";
    registration["pid"] = "001099012345";
    registration["channel"] = "MOBILE_KIRA/android";
    const QJsonObject registered = post("user-api/lead-auth/public/api/register", registration);
    registration["sessionToConfirmed"] = registered["sessionToConfirmed"].toString();
    registration["otp"] = SandboxService::kOneTimePassword;
    return post("user-api/lead-auth/public/api/confirmOTP", registration)["jwt"].toString();
}

struct Visit {
    bool loaded = false;
    QString title;
    QStringList refusals;
};

// Loads the address in the view and waits for the load to end.
Visit visit(TrustedWebView& view, const QUrl& url) {
    Visit result;
    QObject::connect(&view, &TrustedWebView::certificateRefused, &view,
                     [&result](const QString& reason) { result.refusals << reason; });
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(url);
    EXPECT_TRUE(finished.wait(20000));
    result.loaded = !finished.isEmpty() && finished.first().first().toBool();
    result.title = view.title();
    QObject::disconnect(&view, &TrustedWebView::certificateRefused, &view, nullptr);
    return result;
}

TEST(TrustedAuthorities, AcceptsExactlyAChainOfTheAuthorityForTheHost) {
    const Authority a("Authority A");
    const Authority b("Authority B");
    const TrustedAuthorities trusted({a.qt()});
    const auto ip = a.issue("IP:127.0.0.1");
    const auto dns = a.issue("DNS:contract.bank.test");
    const auto other = b.issue("IP:127.0.0.1");
    const auto expired = a.issue("IP:127.0.0.1", -3, -1);
    struct Case {
        const char* what;
        QList<QSslCertificate> chain;
        QString host;
        std::optional<QString> refusal;
    };
    const std::vector<Case> cases = {
        {"right authority, IP", {Authority::toQt(ip.certificate.get())}, "127.0.0.1", {}},
        {"right authority, name",
         {Authority::toQt(dns.certificate.get())},
         "contract.bank.test",
         {}},
        {"other authority",
         {Authority::toQt(other.certificate.get())},
         "127.0.0.1",
         "unable to get local issuer certificate"},
        // The trusted authority sent along does not make another authority's leaf trusted.
        {"other authority with the trusted one appended",
         {Authority::toQt(other.certificate.get()), a.qt()},
         "127.0.0.1",
         "unable to get local issuer certificate"},
        {"right authority, another IP",
         {Authority::toQt(ip.certificate.get())},
         "127.0.0.2",
         "IP address mismatch"},
        {"right authority, another name",
         {Authority::toQt(dns.certificate.get())},
         "other.bank.test",
         "hostname mismatch"},
        {"name certificate for an IP host",
         {Authority::toQt(dns.certificate.get())},
         "127.0.0.1",
         "IP address mismatch"},
        {"expired",
         {Authority::toQt(expired.certificate.get())},
         "127.0.0.1",
         "certificate has expired"},
        {"no chain", {}, "127.0.0.1", "no certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(trusted.refusal(c.chain, c.host), c.refusal);
    }
    // Trusting nothing trusts no chain at all.
    EXPECT_TRUE(
        TrustedAuthorities({}).refusal({Authority::toQt(ip.certificate.get())}, "127.0.0.1"));
}

class TrustedWebViewTest : public ::testing::Test {
protected:
    void TearDown() override { DeploymentSettings::setCurrent({}); }
};

TEST_F(TrustedWebViewTest, TheSandboxContractPageLoadsWithTheDeploymentsAuthority) {
    SandboxService sandbox;
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.errorString().toStdString();
    const QString token = sessionToken(sandbox);
    ASSERT_FALSE(token.isEmpty());
    DeploymentSettings settings;
    settings.useSystemCaCertificates = false;
    settings.extraCaCertificates = sandbox.caCertificates();
    DeploymentSettings::setCurrent(settings);

    TrustedWebView view;
    test_support::showOffscreen(&view);
    EXPECT_TRUE(view.page()->profile()->isOffTheRecord());
    EXPECT_EQ(view.page()->profile()->persistentCookiesPolicy(),
              QWebEngineProfile::NoPersistentCookies);
    const Visit first = visit(view, QUrl(sandbox.baseUrl() + "contract?token=" + token));
    EXPECT_TRUE(first.loaded);
    EXPECT_EQ(first.title, kContractTitle);
    EXPECT_TRUE(first.refusals.isEmpty());
    // Loaded again, as every opening of the contract page does.
    const Visit again = visit(view, QUrl(sandbox.baseUrl() + "contract?token=" + token));
    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(again.title, kContractTitle);
}

TEST_F(TrustedWebViewTest, PagesOfAnotherAuthorityOrForAnotherHostNameDoNotLoad) {
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const Authority trusted("Deployment authority");
    // The right authority, for a host name that is not the one the view asks.
    const auto otherName = trusted.issue("DNS:contract.bank.test");
    ASSERT_TRUE(
        writeServerFiles(otherName, files.filePath("name.pem"), files.filePath("name.key")));

    SandboxService otherAuthority;  // its own authority, which the view does not trust
    SandboxService wrongName(SandboxService::Options{.certFile = files.filePath("name.pem"),
                                                     .keyFile = files.filePath("name.key")});
    ASSERT_TRUE(otherAuthority.isRunning()) << otherAuthority.errorString().toStdString();
    ASSERT_TRUE(wrongName.isRunning()) << wrongName.errorString().toStdString();

    struct Case {
        const char* what;
        const SandboxService* server;
        QString refusal;
    };
    const std::vector<Case> cases = {
        {"another authority", &otherAuthority, "unable to get local issuer certificate"},
        {"another host name", &wrongName, "IP address mismatch"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrustedWebView view({trusted.qt()});
        test_support::showOffscreen(&view);
        const Visit v = visit(view, QUrl(c.server->baseUrl() + "tutorial"));
        EXPECT_FALSE(v.loaded);
        // The engine's error page is titled after the host, never the page's own title.
        EXPECT_NE(v.title, QStringLiteral("Hướng dẫn sử dụng"));
        EXPECT_EQ(v.refusals, QStringList{c.refusal});
        EXPECT_TRUE(c.server->requests("tutorial").isEmpty());
    }
}

}  // namespace
}  // namespace onboarding
