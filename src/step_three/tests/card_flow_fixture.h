// A whole module on the offscreen platform against the sandbox over HTTPS, with the simulated
// camera (the demo's drawn cards on the back camera), the tests' host bridge, a chosen phone
// platform and a hand-driven clock. Input arrives as real clicks.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

#include "platform/camera/simulated_camera.h"
#include "platform/platform_query.h"
#include "step_three/ekyc_step_three_notifier.h"
#include "test_support/road/module_test.h"

namespace onboarding::testing {

class CardFlowTest : public ModuleTest {
protected:
    // Starts the module on that platform with those cameras and opens `screen`.
    void start(const QString& screen,
               platform::OperatingSystem os = platform::OperatingSystem::android,
               std::vector<platform::SimulatedCamera> cameras = defaultCameras());
    static std::vector<platform::SimulatedCamera> defaultCameras() {
        return camerasFilmingTheCard();
    }

    EKycStepThreeNotifier& model() const;

    static QImage picture(const QString& demoScene);
    static QImage plainPicture(const QColor& colour);

    // Every toast shown so far.
    QStringList toasts;
};

}  // namespace onboarding::testing
