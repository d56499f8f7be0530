// What the embedding app fixes when it is built and deployed: service addresses, documents,
// the support line and which certificate authorities the module trusts. None of it ever comes
// from a host message.
//
// The host app passes a record to `OnboardingModule` (onboarding_module.h), which installs it with
// `DeploymentSettings::setCurrent`; module code reads `DeploymentSettings::current()`. Until a
// record is installed the build-time defaults below apply. Tests install their own record (for
// example with the sandbox's addresses and its CA) and put back `DeploymentSettings{}` after.
#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace onboarding {

struct DeploymentSettings {
    // Onboarding-service base addresses by the "env" setting; each ends with "/".
    QString productionBaseUrl = QStringLiteral("https://ekyc.bank.example/");
    QString pilotBaseUrl = QStringLiteral("https://ekyc-pilot.bank.example/");
    QString testBaseUrl = QStringLiteral("https://ekyc-test.bank.example/");

    // The partner logo shown when the host gives none (or no web address).
    QString defaultLogoUrl = QStringLiteral("https://www.bank.example/images/logo.png");
    // The online-banking registration page offered to customers who already hold an account.
    QString onlineBankingRegistrationUrl = QStringLiteral("https://www.bank.example/register");
    QString supportHotline = QStringLiteral("1900 0000");

    // Terms documents on the bank's public web site.
    QString paymentAccountTermsUrl =
        QStringLiteral("https://www.bank.example/terms/payment-account.pdf");
    QString debitCardTermsUrl = QStringLiteral("https://www.bank.example/terms/debit-card.pdf");
    QString electronicBankingTermsUrl =
        QStringLiteral("https://www.bank.example/terms/electronic-banking.pdf");
    QString generalTermsUrl = QStringLiteral("https://www.bank.example/terms/general.pdf");

    // Certificate authorities trusted for every HTTPS exchange: the system store unless
    // `useSystemCaCertificates` is off, plus `extraCaCertificates` (the sandbox's CA in tests and
    // the demo). Certificates are always verified.
    bool useSystemCaCertificates = true;
    QList<QSslCertificate> extraCaCertificates;

    // The set to hand to QSslConfiguration::setCaCertificates.
    QList<QSslCertificate> caCertificates() const;

    static const DeploymentSettings& current();
    static void setCurrent(DeploymentSettings settings);
};

}  // namespace onboarding
