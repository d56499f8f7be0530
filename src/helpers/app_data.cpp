/*
 * Provides the one AppData record, built on first use.
 */
#include "helpers/app_data.h"

namespace onboarding {

AppData& AppData::instance() {
    static AppData shared;
    return shared;
}

}  // namespace onboarding
