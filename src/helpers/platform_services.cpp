/*
 * A single function-local instance, made on first call and shared process-wide.
 */
#include "helpers/platform_services.h"

namespace onboarding {

PlatformServices& PlatformServices::current() {
    static PlatformServices services;
    return services;
}

}  // namespace onboarding
