/*
 * Builds, for each simulated camera, the scenes the demo cycles through, and moves filming cameras
 * to their next scene on F2. demoSceneCycles gives a front lens three face scenes and a back lens
 * the card's two sides, skips a lens whose scene came from the command line, and drops cameras
 * left with no scenes. SceneKeys keeps a factory for the cycles, calls it on the first advance and
 * then reuses the result; its event filter turns an F2 press into advance.
 */
#include "demo/scene_keys.h"

#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/camera/card_scenes.h"
#include "platform/camera/face_scenes.h"

namespace demo {

std::vector<SceneCycle> demoSceneCycles(const platform::SimulatedCameraService& service,
                                        const QStringList& givenScenes,
                                        platform::OperatingSystem platform,
                                        const QString& cardFront, const QString& cardBack,
                                        const QString& portrait, const QSizeF& screen) {
    // True when some given scene starts with the lens name and '=': "back=card.png" counts for
    // "back", while a bare "back" does not.
    const auto given = [&](const char* lens) {
        const QString prefix = QLatin1String(lens) + QLatin1Char('=');
        return std::any_of(givenScenes.begin(), givenScenes.end(),
                           [&](const QString& scene) { return scene.startsWith(prefix); });
    };
    std::vector<SceneCycle> cycles;
    for (const platform::SimulatedCamera& camera : service.options().cameras) {
        SceneCycle cycle;
        cycle.cameraName = QString::fromStdString(camera.description.name);
        if (camera.description.lensDirection == platform::CameraLensDirection::front &&
            !given("front")) {
            cycle.scenes = {platform::straightFaceScene(portrait, {}, screen),
                            platform::faceTurnedLeftScene(portrait, platform, {}, screen),
                            platform::faceTurnedRightScene(portrait, platform, {}, screen)};
        } else if (camera.description.lensDirection == platform::CameraLensDirection::back &&
                   !given("back")) {
            cycle.scenes = {platform::cardScene(cardFront, screen),
                            platform::cardScene(cardBack, screen)};
        }
        if (!cycle.scenes.empty()) {
            cycles.push_back(std::move(cycle));
        }
    }
    return cycles;
}

SceneKeys::SceneKeys(platform::SimulatedCameraService* service,
                     std::function<std::vector<SceneCycle>()> makeCycles, QObject* parent)
    : QObject(parent), _service(service), _makeCycles(std::move(makeCycles)) {}

void SceneKeys::advance() {
    if (_makeCycles) {
        // std::exchange empties _makeCycles before calling it, so the factory runs on the first
        // press only and later presses keep the cycles with their positions.
        _cycles = std::exchange(_makeCycles, {})();
    }
    bool changed = false;
    for (SceneCycle& cycle : _cycles) {
        if (!_service->isFilming(cycle.cameraName)) {
            continue;
        }
        // Wraps round: with three face scenes current goes 1, 2, 0, so the first press leaves the
        // start scene for the second.
        cycle.current = (cycle.current + 1) % cycle.scenes.size();
        _service->setScene(cycle.cameraName, cycle.scenes[cycle.current]);
        std::fprintf(stderr, "onboarding_demo: %s films scene %zu of %zu\n",
                     qPrintable(cycle.cameraName), cycle.current + 1, cycle.scenes.size());
        changed = true;
    }
    if (!changed) {
        std::fputs("onboarding_demo: no camera with scenes of the demo is filming\n", stderr);
    }
}

bool SceneKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Auto-repeats are ignored so a held key moves one step; a handled F2 returns true and
        // goes no further.
        if (key->key() == Qt::Key_F2 && !key->isAutoRepeat()) {
            advance();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace demo
