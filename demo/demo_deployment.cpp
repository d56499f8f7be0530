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
    deployment.extraCaCertificates = authorities;
    return deployment;
}

}  // namespace demo
