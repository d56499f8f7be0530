/*
 * Prepares each card-flow test: start builds the module for a platform and set of cameras, shows
 * its view at 390 by 844, collects toasts and sends the host's set_config call naming the screen
 * to open; the other helpers return the step-three state model and 640 by 480 camera pictures,
 * either cut from a demo scene or of one plain colour.
 */
#include "step_three/tests/card_flow_fixture.h"

#include <QApplication>

#include "app/state_models.h"
#include "test_support/road/module_queries.h"

namespace onboarding::testing {

void CardFlowTest::start(const QString& screen, platform::OperatingSystem os,
                         std::vector<platform::SimulatedCamera> cameras) {
    makeModule(os, std::move(cameras), sandboxDeployment());
    module->view()->resize(390, 844);
    module->view()->show();
    QApplication::processEvents();
    collectToastTexts(toasts);
    const QString message =
        QStringLiteral(R"({"screen_id":"%1","env":"dev","partner_code":"PN01","campaign_id":"C1"})")
            .arg(screen);
    bridge.callModule(QStringLiteral("config"), QStringLiteral("set_config"), message);
    // Runs what the config call queued before start returns.
    QApplication::processEvents();
}

EKycStepThreeNotifier& CardFlowTest::model() const {
    return StateModels::of<EKycStepThreeNotifier>();
}

QImage CardFlowTest::picture(const QString& demoScene) {
    const QImage scene(QStringLiteral(ONBOARDING_SOURCE_DIR "/demo/scenes/") + demoScene);
    // The part a card window sees, at the size the engine hands over.
    return scene.copy(89, 318, 543, 346).scaled(640, 480, Qt::KeepAspectRatioByExpanding);
}

QImage CardFlowTest::plainPicture(const QColor& colour) {
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace onboarding::testing
