#include "demo/demo_deployment.h"

namespace demo {

onboarding::DeploymentSettings demoDeployment(const QString& baseUrl,
                                              const QList<QSslCertificate>& authorities) {
    onboarding::DeploymentSettings deployment;
    deployment.useSystemCaCertificates = false;
    if (baseUrl.isEmpty()) {
        return deployment;
    }
    deployment.productionBaseUrl = baseUrl;
    deployment.pilotBaseUrl = baseUrl;
    deployment.testBaseUrl = baseUrl;
    // The banner shows a logo, as a customer sees it, even with no "logo" in the settings.
    deployment.defaultLogoUrl = baseUrl + QStringLiteral("images/logo.png");
    deployment.extraCaCertificates = authorities;
    return deployment;
}

}  // namespace demo
