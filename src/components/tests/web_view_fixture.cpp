/*
 * Provides helpers for the web view tests. An Authority makes its own key and a certificate from
 * that key, and issues leaf certificates signed with that key. writeServerFiles stores a leaf as
 * PEM files. trustOnly replaces the deployment's trusted authorities. visit and evaluate drive a
 * QWebEngineView synchronously, waiting up to 20 seconds for its signal or callback.
 */
#include "components/tests/web_view_fixture.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

#include "helpers/deployment_settings.h"
#include "test_support/loopback_tls_server.h"
#include "test_support/widget_helpers.h"

namespace onboarding::web_view_testing {

// The key member is declared before certificate, so its default initializer has already run when
// makeCertificate reads key.get().
Authority::Authority(const char* name) : certificate(sandbox::makeCertificate(key.get(), name)) {}

Authority::Leaf Authority::issue(const char* altNames) const {
    KeyPtr leafKey = sandbox::newKey();
    X509Ptr leaf =
        sandbox::makeCertificate(leafKey.get(), "server", certificate.get(), key.get(), altNames);
    return Leaf{std::move(leafKey), std::move(leaf)};
}

QSslCertificate Authority::qt() const {
    return test_support::qtCertificate(certificate.get());
}

QSslCertificate Authority::Leaf::qtCertificate() const {
    return test_support::qtCertificate(certificate.get());
}

QSslKey Authority::Leaf::qtKey() const {
    return test_support::qtKey(key.get());
}

bool writeServerFiles(const Authority::Leaf& leaf, const QString& certFile,
                      const QString& keyFile) {
    // Both files are opened before either is written, so if one open fails the other file may
    // already exist, empty or truncated.
    FILE* c = std::fopen(certFile.toLocal8Bit().constData(), "w");
    FILE* k = std::fopen(keyFile.toLocal8Bit().constData(), "w");
    // The checks short-circuit: the key is written only after both files opened and the
    // certificate was written.
    const bool ok =
        c && k && PEM_write_X509(c, leaf.certificate.get()) == 1 &&
        PEM_write_PrivateKey(k, leaf.key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // Each file that opened is closed whatever the outcome, because a null handle cannot be passed
    // to fclose.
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
    // EXPECT rather than ASSERT, so a time-out records a failure but still returns a Visit with
    // loaded false.
    EXPECT_TRUE(finished.wait(20000));
    // The spy's first record holds loadFinished's single argument, the engine's success flag.
    return Visit{!finished.isEmpty() && finished.first().first().toBool(), view.title()};
}

QVariant evaluate(QWebEngineView& view, const QString& script) {
    // Shared with the callback: after a time-out the engine may still answer, later.
    auto result = std::make_shared<std::optional<QVariant>>();
    view.page()->runJavaScript(script, [result](const QVariant& value) { *result = value; });
    // If time runs out, value_or gives an invalid QVariant.
    EXPECT_TRUE(test_support::waitUntil([&] { return result->has_value(); }, 20000));
    return result->value_or(QVariant());
}

QJsonObject evaluateObject(QWebEngineView& view, const QString& script) {
    // Text that is not valid JSON, or not an object, yields an empty QJsonObject.
    return QJsonDocument::fromJson(evaluate(view, script).toString().toUtf8()).object();
}

QByteArray titledPage(const QString& title) {
    // The title is inserted unescaped, so any markup in it becomes part of the page.
    return (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") + title +
            QStringLiteral("</title></head><body>x</body></html>"))
        .toUtf8();
}

}  // namespace onboarding::web_view_testing
