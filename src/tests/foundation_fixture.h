// Puts the run-wide records back to their start-up state around each test.
#pragma once

#include <gtest/gtest.h>

#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/deployment_settings.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"

namespace onboarding {

inline void resetRunState() {
    AppConfig::instance().resetForTests();
    AppData::instance().clear();
    NavigatorHelper::resetForTests();
    ToastHelper::resetForTests();
    DeploymentSettings::setCurrent({});
}

class FoundationTest : public ::testing::Test {
protected:
    void SetUp() override { resetRunState(); }
    void TearDown() override { resetRunState(); }
};

}  // namespace onboarding
