/*
 * Holds one process-wide settings record, built with its defaults until replaced, and merges its
 * certificate authorities.
 */
#include "helpers/deployment_settings.h"

#include <QSslConfiguration>

namespace onboarding {
namespace {

DeploymentSettings& installed() {
    static DeploymentSettings settings;
    return settings;
}

}  // namespace

QList<QSslCertificate> DeploymentSettings::caCertificates() const {
    QList<QSslCertificate> all;
    // System certificates come first and the extras follow; duplicates are kept.
    if (useSystemCaCertificates) {
        all = QSslConfiguration::systemCaCertificates();
    }
    all.append(extraCaCertificates);
    return all;
}

const DeploymentSettings& DeploymentSettings::current() {
    return installed();
}

void DeploymentSettings::setCurrent(DeploymentSettings settings) {
    // Replaces the whole record; references taken from current() see the new one.
    installed() = std::move(settings);
}

}  // namespace onboarding
