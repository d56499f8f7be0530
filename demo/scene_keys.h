// The demo's key for changing what the simulated cameras film while the module runs: F2 in the
// window moves each camera that is filming to its next scene, round and round. The front camera
// shows the portrait's face straight, turned left, turned right (for the head-turn recording);
// the back camera the card's front, then its back. A lens that the command line gave a scene
// of its own keeps that scene.
#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

#include "platform/camera/simulated_camera.h"
#include "platform/platform_query.h"

namespace demo {

struct SceneCycle {
    QString cameraName;
    std::vector<platform::SimulatedScene> scenes;  // the first is the one filmed at start
    std::size_t current = 0;
};

// The cycles of the demo's own scenes, laid out for a window of the size `screen`. `platform`
// is the one the module believes it runs on: the engine reads head turns with its sign. Lenses
// named in `givenScenes` get no cycle.
std::vector<SceneCycle> demoSceneCycles(const platform::SimulatedCameraService& service,
                                        const QStringList& givenScenes,
                                        platform::OperatingSystem platform,
                                        const QString& cardFront, const QString& cardBack,
                                        const QString& portrait, const QSizeF& screen);

class SceneKeys final : public QObject {
    Q_OBJECT

public:
    // The cycles are made on the first press, so that the demo does not read and scale their
    // pictures at start.
    SceneKeys(platform::SimulatedCameraService* service,
              std::function<std::vector<SceneCycle>()> makeCycles, QObject* parent = nullptr);

    // What F2 does; also for tests.
    void advance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    platform::SimulatedCameraService* _service;
    std::function<std::vector<SceneCycle>()> _makeCycles;
    std::vector<SceneCycle> _cycles;
};

}  // namespace demo
