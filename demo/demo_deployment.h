// The deployment the demo gives the module: the sandbox is the only service it may reach, and
// the sandbox's own authority the only one it trusts, so that no address a settings file or a
// host message names (a "tarsk_url" on a public server, say) receives the customer's pictures
// or the host's tokens.
#pragma once

#include "helpers/deployment_settings.h"

#include <QList>
#include <QSslCertificate>
#include <QString>

namespace demo {

// Every environment on `baseUrl` with exactly `authorities` trusted, and the sandbox's logo as
// the default logo; with no sandbox (an empty address) the build's addresses stay, and no
// authority at all is trusted.
onboarding::DeploymentSettings demoDeployment(const QString& baseUrl,
                                              const QList<QSslCertificate>& authorities);

}  // namespace demo
