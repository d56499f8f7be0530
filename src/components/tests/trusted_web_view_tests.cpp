// The web view's trust. It loads through the module's own HTTPS client only: the sandbox's
// contract page and a page's own resources load with the deployment's authority; a server that
// the browser engine itself trusts (its certificate database, under a HOME of this program's
// own, holds a test authority) but the deployment does not, a server of an unknown authority and
// one of the right authority for another host name get no request at all; and no request comes
// from the engine's own network stack. Servers are the sandbox itself, serving certificates made
// here with OpenSSL.
#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <algorithm>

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
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include "components/tests/web_view_fixture.h"
#include "components/trusted_web_scheme.h"
#include "components/trusted_web_view.h"
#include "helpers/deployment_settings.h"
#include "test_support/sandbox_launcher.h"
#include "test_support/widget_helpers.h"

namespace onboarding {
namespace {

using test_support::SandboxFault;
using test_support::SandboxService;
using web_view_testing::Authority;
using web_view_testing::evaluate;
using web_view_testing::titledPage;
using web_view_testing::trustOnly;
using web_view_testing::visit;
using web_view_testing::Visit;
using web_view_testing::writeServerFiles;

const QString kContractTitle = QStringLiteral("Hợp đồng mở tài khoản");
const QString kPageTitle = QStringLiteral("Trang thử");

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

QByteArray pngPicture() {
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return buffer.data();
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

// What a page can still reach: any server that the deployment trusts, whatever its origin, gets
// the page's GET requests with what their addresses carry, fetched by the module's client, which
// sends neither the page's address nor a cookie.
TEST_F(TrustedWebViewTest, APagesRequestsReachAnotherOriginThatTheDeploymentTrusts) {
    SandboxService sandbox;
    SandboxService other;  // another port and another authority, both trusted below
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.errorString().toStdString();
    ASSERT_TRUE(other.isRunning()) << other.errorString().toStdString();
    const QStringList paths = {"web/picture", "web/script", "web/fetched", "web/requested"};
    for (const QString& path : paths) {
        ASSERT_TRUE(other.setFault(path, SandboxFault::answer(200, "", "text/plain")));
    }
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head><body>"
            "<script>document.cookie = 'visit=1';</script>"
            "<img src=\"%2web/picture?note=from-the-page\">"
            "<script src=\"%2web/script?note=from-the-page\"></script>"
            "<script>fetch('%2web/fetched?note=from-the-page').catch(() => {});"
            "const request = new XMLHttpRequest();"
            "request.open('GET', '%2web/requested?note=from-the-page'); request.send();</script>"
            "</body></html>")
            .arg(kPageTitle, other.baseUrl());
    ASSERT_TRUE(
        sandbox.setFault("web/page", SandboxFault::answer(200, page.toUtf8(), "text/html")));
    trustOnly(sandbox.caCertificates() + other.caCertificates());

    TrustedWebView view;
    test_support::showOffscreen(&view);
    EXPECT_TRUE(visit(view, QUrl(sandbox.baseUrl() + "web/page?token=secret")).loaded);
    EXPECT_TRUE(test_support::waitUntil(
        [&] {
            return std::all_of(paths.begin(), paths.end(), [&](const QString& path) {
                return !other.requests(path).isEmpty();
            });
        },
        20000));
    for (const QString& path : paths) {
        SCOPED_TRACE(path.toStdString());
        const QList<test_support::SandboxRequest> requests = other.requests(path);
        ASSERT_EQ(requests.size(), 1);
        EXPECT_EQ(requests.first().query.toStdString(), "note=from-the-page");
        EXPECT_FALSE(requests.first().hasHeader("Referer"));
        EXPECT_FALSE(requests.first().hasHeader("Cookie"));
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
    // A switch of the host's own beside the test environment's, which the module's must join
    // rather than replace.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --disable-blink-features=Serial");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
