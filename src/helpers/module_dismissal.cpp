#include "helpers/module_dismissal.h"

#include <QPointer>

#include "helpers/mounted.h"
#include "helpers/platform_services.h"

namespace onboarding {

bool dismissModuleView(const QObject* caller) {
    QPointer<const QObject> stands(caller);
    if (platform::HostBridge* bridge = PlatformServices::current().hostBridge) {
        bridge->dismiss();
    }
    return stands && isMounted(stands);
}

}  // namespace onboarding
