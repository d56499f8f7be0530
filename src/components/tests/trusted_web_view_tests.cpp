// The web view's trust. It loads through the module's own HTTPS client only: the sandbox's
// contract page and a page's own resources load with the deployment's authority; a server that
// the browser engine itself trusts (its certificate database, under a HOME of this program's
// own, holds a test authority) but the deployment does not, a server of an unknown authority and
// one of the right authority for another host name get no request at all; and no request comes
// from the engine's own network stack. Servers are the sandbox itself, serving certificates made
// here with OpenSSL.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "components/trusted_web_scheme.h"
#include "components/trusted_web_view.h"
#include "helpers/deployment_settings.h"
#include "test_support/sandbox_launcher.h"
#include "test_support/widget_helpers.h"

namespace onboarding {
namespace {

using test_support::SandboxFault;
using test_support::SandboxService;

const QString kContractTitle = QStringLiteral("Hợp đồng mở tài khoản");
const QString kPageTitle = QStringLiteral("Trang thử");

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

// An authority that the browser engine trusts through its own certificate database and that no
// deployment names; main() puts it there before the engine starts.
struct EngineTrust {
    Authority authority{"Engine-trusted authority"};
    QString error;  // why the database could not be made; empty when it was
};
EngineTrust* engineTrust = nullptr;

// The engine's database lives in HOME/.pki/nssdb; certutil writes it.
QString trustInEngineDatabase(const Authority& authority, const QString& home) {
    const QString certutil = QStandardPaths::findExecutable(QStringLiteral("certutil"));
    if (certutil.isEmpty()) {
        return QStringLiteral("certutil not found (Debian package libnss3-tools)");
    }
    const QString database = QDir(home).filePath(QStringLiteral(".pki/nssdb"));
    const QString pem = QDir(home).filePath(QStringLiteral("engine-authority.pem"));
    FILE* file = std::fopen(pem.toLocal8Bit().constData(), "w");
    const bool written = file && PEM_write_X509(file, authority.certificate.get()) == 1;
    if (file) {
        std::fclose(file);
    }
    if (!written || !QDir().mkpath(database)) {
        return QStringLiteral("cannot write under ") + home;
    }
    const QString store = QStringLiteral("sql:") + database;
    for (const QStringList& arguments :
         {QStringList{"-d", store, "-N", "--empty-password"},
          QStringList{"-d", store, "-A", "-t", "C,,", "-n", "engine-authority", "-i", pem}}) {
        QProcess run;
        run.start(certutil, arguments);
        if (!run.waitForFinished(30000) || run.exitCode() != 0) {
            return QStringLiteral("certutil failed: ") + run.readAllStandardError();
        }
    }
    return {};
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
};

// Loads the address in the view and waits for the load to end.
Visit visit(QWebEngineView& view, const QUrl& url) {
    QSignalSpy finished(&view, &QWebEngineView::loadFinished);
    view.load(url);
    EXPECT_TRUE(finished.wait(20000));
    return Visit{!finished.isEmpty() && finished.first().first().toBool(), view.title()};
}

// What a script of the page gives back.
QVariant evaluate(QWebEngineView& view, const QString& script) {
    std::optional<QVariant> result;
    view.page()->runJavaScript(script, [&result](const QVariant& value) { result = value; });
    EXPECT_TRUE(test_support::waitUntil([&] { return result.has_value(); }, 20000));
    return result.value_or(QVariant());
}

QByteArray pngPicture() {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return buffer.data();
}

QByteArray titledPage(const QString& title) {
    return (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title +
            QStringLiteral("</title></head><body>x</body></html>"))
        .toUtf8();
}

void trustOnly(const QList<QSslCertificate>& authorities) {
    DeploymentSettings settings;
    settings.useSystemCaCertificates = false;
    settings.extraCaCertificates = authorities;
    DeploymentSettings::setCurrent(settings);
}

TEST(TrustedWebScheme, OriginsCompareWithTheSchemesDefaultPortAndInEitherSpelling) {
    using trusted_web_scheme::sameOrigin;
    const QUrl contract("https://ekyc.bank.example/contract?token=t");
    struct Case {
        const char* address;
        bool same;
    };
    const std::vector<Case> cases = {
        {"https://ekyc.bank.example/tutorial", true},
        {"https://ekyc.bank.example:443/tutorial", true},
        {"https://EKYC.bank.example/a", true},
        {"onboarding-https://ekyc.bank.example/a", true},
        {"onboarding-https://ekyc.bank.example:443/a", true},
        {"https://ekyc.bank.example:8443/a", false},
        {"http://ekyc.bank.example/a", false},
        {"http://ekyc.bank.example:443/a", false},
        {"https://www.bank.example/a", false},
        {"onboarding-https://www.bank.example/a", false},
        {"data:text/html,x", false},
        {"about:blank", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(sameOrigin(QUrl(c.address), contract), c.same);
    }
    // The default port is filled in on either side, for http as for https.
    EXPECT_TRUE(sameOrigin(QUrl("https://ekyc.bank.example:443/"), contract));
    EXPECT_TRUE(sameOrigin(contract, QUrl("https://ekyc.bank.example:443/")));
    EXPECT_TRUE(sameOrigin(QUrl("http://host/a"), QUrl("http://host:80/b")));
    EXPECT_FALSE(sameOrigin(QUrl("http://host:443/a"), QUrl("https://host/b")));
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
    trustOnly(sandbox.caCertificates());

    TrustedWebView view;
    test_support::showOffscreen(&view);
    EXPECT_TRUE(view.page()->profile()->isOffTheRecord());
    EXPECT_EQ(view.page()->profile()->persistentCookiesPolicy(),
              QWebEngineProfile::NoPersistentCookies);
    const Visit first = visit(view, QUrl(sandbox.baseUrl() + "contract?token=" + token));
    EXPECT_TRUE(first.loaded);
    EXPECT_EQ(first.title, kContractTitle);
    // Loaded again, as every opening of the contract page does.
    const Visit again = visit(view, QUrl(sandbox.baseUrl() + "contract?token=" + token));
    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(again.title, kContractTitle);
    EXPECT_EQ(sandbox.requests("contract").size(), 2);
}

TEST_F(TrustedWebViewTest, APagesResourcesComeOnlyThroughTheModulesOwnClient) {
    ASSERT_TRUE(engineTrust->error.isEmpty()) << engineTrust->error.toStdString();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    ASSERT_TRUE(writeServerFiles(engineTrust->authority.issue("IP:127.0.0.1"),
                                 files.filePath("engine.pem"), files.filePath("engine.key")));
    SandboxService sandbox;
    SandboxService engineTrusted(SandboxService::Options{.certFile = files.filePath("engine.pem"),
                                                         .keyFile = files.filePath("engine.key")});
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.errorString().toStdString();
    ASSERT_TRUE(engineTrusted.isRunning()) << engineTrusted.errorString().toStdString();
    const QByteArray picture = pngPicture();
    ASSERT_TRUE(sandbox.setFault(
        "web/style.css",
        SandboxFault::answer(200, "body{background-color:rgb(1, 2, 3)}", "text/css")));
    ASSERT_TRUE(sandbox.setFault("web/own.png", SandboxFault::answer(200, picture, "image/png")));
    ASSERT_TRUE(
        engineTrusted.setFault("web/other.png", SandboxFault::answer(200, picture, "image/png")));
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
            "<link rel=\"stylesheet\" href=\"style.css\"></head><body>"
            "<img id=\"own\" src=\"%2web/own.png\">"
            "<img id=\"other\" src=\"%3web/other.png\">"
            "<script>window.onload = () => { document.title += ' ready'; };</script>"
            "</body></html>")
            .arg(kPageTitle, sandbox.baseUrl(), engineTrusted.baseUrl());
    ASSERT_TRUE(
        sandbox.setFault("web/page", SandboxFault::answer(200, page.toUtf8(), "text/html")));
    trustOnly(sandbox.caCertificates());

    TrustedWebView view;
    test_support::showOffscreen(&view);
    const Visit v = visit(view, QUrl(sandbox.baseUrl() + "web/page"));
    EXPECT_TRUE(v.loaded);
    ASSERT_TRUE(
        test_support::waitUntil([&] { return view.title() == kPageTitle + " ready"; }, 20000));
    const QJsonObject seen =
        QJsonDocument::fromJson(
            evaluate(view,
                     "JSON.stringify({origin: location.origin,"
                     " background: getComputedStyle(document.body).backgroundColor,"
                     " own: document.getElementById('own').naturalWidth,"
                     " other: document.getElementById('other').naturalWidth})")
                .toString()
                .toUtf8())
            .object();
    EXPECT_EQ(seen["origin"].toString(),
              QStringLiteral("onboarding-https://127.0.0.1:%1").arg(sandbox.port()));
    EXPECT_EQ(seen["background"].toString(), "rgb(1, 2, 3)");  // relative address
    EXPECT_EQ(seen["own"].toInt(), 4);                         // absolute https address
    EXPECT_EQ(seen["other"].toInt(), 0);
    EXPECT_TRUE(engineTrusted.requests().isEmpty());
    // Every request came from the module's client, none from the engine's own network stack.
    const QList<test_support::SandboxRequest> requests = sandbox.requests();
    EXPECT_GE(requests.size(), 3);
    for (const test_support::SandboxRequest& request : requests) {
        SCOPED_TRACE(request.path.toStdString());
        EXPECT_FALSE(request.header("User-Agent").contains("QtWebEngine"));
    }
}

TEST_F(TrustedWebViewTest, ServersTheDeploymentDoesNotTrustGetNoRequest) {
    ASSERT_TRUE(engineTrust->error.isEmpty()) << engineTrust->error.toStdString();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    const Authority trusted("Deployment authority");
    ASSERT_TRUE(writeServerFiles(engineTrust->authority.issue("IP:127.0.0.1"),
                                 files.filePath("engine.pem"), files.filePath("engine.key")));
    // The deployment's authority, for a host name that is not the one the view asks.
    ASSERT_TRUE(writeServerFiles(trusted.issue("DNS:contract.bank.test"),
                                 files.filePath("name.pem"), files.filePath("name.key")));
    const SandboxService::Options engineCertificate{.certFile = files.filePath("engine.pem"),
                                                    .keyFile = files.filePath("engine.key")};
    SandboxService engineTrusted(engineCertificate);
    SandboxService otherAuthority;  // its own authority, which nobody here trusts
    SandboxService wrongName(SandboxService::Options{.certFile = files.filePath("name.pem"),
                                                     .keyFile = files.filePath("name.key")});
    struct Case {
        const char* what;
        SandboxService* server;
    };
    // The same certificate on a server of its own, for the engine without the view.
    SandboxService engineAlone(engineCertificate);
    std::vector<Case> cases = {
        {"an authority the browser engine trusts", &engineTrusted},
        {"an authority nobody trusts", &otherAuthority},
        {"another host name", &wrongName},
        {"the engine alone", &engineAlone},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.server->isRunning()) << c.server->errorString().toStdString();
        ASSERT_TRUE(c.server->setFault(
            "web/page",
            SandboxFault::answer(200, titledPage(kPageTitle), "text/html; charset=utf-8")));
    }
    // The engine on its own does load the page of the authority in its database.
    QWebEngineView plainView;
    test_support::showOffscreen(&plainView);
    EXPECT_EQ(visit(plainView, QUrl(engineAlone.baseUrl() + "web/page")).title, kPageTitle);
    cases.pop_back();

    trustOnly({trusted.qt()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrustedWebView view;
        test_support::showOffscreen(&view);
        const Visit v = visit(view, QUrl(c.server->baseUrl() + "web/page?token=secret"));
        EXPECT_FALSE(v.loaded);
        EXPECT_NE(v.title, kPageTitle);
        EXPECT_TRUE(c.server->requests().isEmpty());
    }
}

}  // namespace
}  // namespace onboarding

int main(int argc, char** argv) {
    // The browser engine reads its certificate database from HOME once, when it starts: a HOME of
    // this run's own, whose database trusts the engine's authority, comes before QApplication.
    QTemporaryDir home;
    onboarding::EngineTrust trust;
    onboarding::engineTrust = &trust;
    trust.error = home.isValid() ? onboarding::trustInEngineDatabase(trust.authority, home.path())
                                 : QStringLiteral("no temporary folder");
    qputenv("HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
