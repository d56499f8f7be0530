// How every test that walks the module's screens begins and ends: from nothing, and with the
// log's last lines shown when it failed.
#pragma once

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <iostream>

#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "test_support/sandbox_launcher.h"

namespace onboarding::testing {

// The sandbox's data as at its start, and the module's settings, data, routes and toasts as at
// a first start.
inline void startFromNothing(test_support::SandboxService& sandbox) {
    ASSERT_TRUE(sandbox.isRunning()) << sandbox.errorString().toStdString();
    ASSERT_TRUE(sandbox.reset());
    AppConfig::instance().resetForTests();
    AppData::instance().clear();
    NavigatorHelper::resetForTests();
    ToastHelper::resetForTests();
}

inline void printLogTail(const QStringList& lines, qsizetype count) {
    for (const QString& line : lines.mid(std::max<qsizetype>(0, lines.size() - count))) {
        std::cerr << "  log: " << line.toStdString() << '\n';
    }
}

}  // namespace onboarding::testing
