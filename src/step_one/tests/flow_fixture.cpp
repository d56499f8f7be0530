/*
 * Builds a fresh OnboardingModule for each test on the doubles held by ModuleTest (host bridge,
 * platform, URL opener) and sizes its view to a 375×812 phone screen. It then sends the campaign
 * settings that open the requested screen. The event loop is drained after showing and again after
 * the settings, so the routed screen is on top when start returns.
 */
#include "step_one/tests/flow_fixture.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>

namespace onboarding::testing {

void FlowTest::start(platform::OperatingSystem os, const QString& screen,
                     const QString& extraSettings) {
    startWith(sandboxDeployment(), os, screen, extraSettings);
}

void FlowTest::startWith(const DeploymentSettings& deployment, platform::OperatingSystem os,
                         const QString& screen, const QString& extraSettings) {
    platform.setOperatingSystem(os);
    DeploymentSettings settings = deployment;
    // A fixed hotline that the dialogs can be checked for, as the existing-customer alert test
    // does.
    settings.supportHotline = QStringLiteral("1900 1234");
    module = std::make_unique<OnboardingModule>(
        OnboardingServices{&bridge, &platform, nullptr, &urlOpener}, settings);
    module->view()->resize(375, 812);
    module->view()->show();
    QApplication::processEvents();
    sendCampaignSettings(screen, extraSettings);
    QApplication::processEvents();
}

void FlowTest::saveScreenshot(const QString& name) const {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(dir);
    module->view()->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace onboarding::testing
