/*
 * Wraps the host's dismissal in standsAfterHostCall, so the caller learns whether it survived;
 * nothing is asked without a bridge.
 */
#include "helpers/module_dismissal.h"

#include "helpers/host_call.h"
#include "helpers/platform_services.h"

namespace onboarding {

bool dismissModuleView(const QObject* caller) {
    return standsAfterHostCall(caller, [] {
        if (platform::HostBridge* bridge = PlatformServices::current().hostBridge) {
            bridge->dismiss();
        }
    });
}

}  // namespace onboarding
