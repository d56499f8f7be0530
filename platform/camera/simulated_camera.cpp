/*
 * Lists the configured cameras and creates one controller per session, keeping weak pointers to
 * live controllers so that scene changes and disconnects reach open sessions. A scene changes
 * either at once or through clock timers held in _schedule. Both paths end in applyScene(), which
 * updates the stored camera for later sessions and every live session of that name. Disconnected
 * names are remembered, so sessions opened afterwards start disconnected.
 */
#include "platform/camera/simulated_camera.h"

#include <algorithm>

#include "platform/camera/simulated_camera_controller.h"

namespace platform {

std::vector<SimulatedCamera> SimulatedCameraOptions::defaultCameras() {
    return {{{"simulated-back", CameraLensDirection::back, 90}, {}},
            {{"simulated-front", CameraLensDirection::front, 270}, {}}};
}

SimulatedCameraService::SimulatedCameraService(SimulatedCameraOptions options)
    : _options(std::move(options)) {}

// Cancelling every pending timer keeps their lambdas, which capture this, from running after the
// service is gone.
SimulatedCameraService::~SimulatedCameraService() {
    for (PendingChange& change : _schedule) {
        change.timer.cancel();
    }
}

CameraListResult SimulatedCameraService::availableCameras() {
    // A non-empty listError makes the list fail with no cameras at all.
    if (!_options.listError.isEmpty()) {
        return {{}, CameraError{QStringLiteral("cameraListFailed"), _options.listError}};
    }
    CameraListResult result;
    for (const SimulatedCamera& camera : _options.cameras) {
        result.cameras.push_back(camera.description);
    }
    return result;
}

const SimulatedCamera* SimulatedCameraService::find(const QString& cameraName) const {
    // Names are compared as std::string, and find_if returns the first match, so a later camera
    // with a duplicate name is never found.
    const std::string name = cameraName.toStdString();
    auto it = std::find_if(_options.cameras.begin(), _options.cameras.end(),
                           [&](const SimulatedCamera& c) { return c.description.name == name; });
    return it == _options.cameras.end() ? nullptr : &*it;
}

std::unique_ptr<CameraController> SimulatedCameraService::createController(
    const CameraDescription& camera, ResolutionPreset preset, bool enableAudio) {
    SimulatedCamera chosen;
    // A known camera is copied, so the session starts with the scene current now. Later changes
    // reach it only through applyScene().
    if (const SimulatedCamera* known = find(QString::fromStdString(camera.name))) {
        chosen = *known;
    } else {
        // A description that this service never listed: it cannot be opened.
        chosen.description = camera;
        chosen.scene.openError =
            QStringLiteral("No camera named %1").arg(QString::fromStdString(camera.name));
    }
    auto controller = std::make_unique<SimulatedCameraController>(_options, std::move(chosen),
                                                                  preset, enableAudio);
    const QString name = QString::fromStdString(camera.name);
    // A camera disconnected earlier gives a session that is already disconnected, so its
    // initialize() fails with cameraDisconnected.
    if (std::find(_disconnected.begin(), _disconnected.end(), name) != _disconnected.end()) {
        controller->disconnectCamera();
    }
    // QPointer entries turn null when their controller is destroyed; pruning them here keeps the
    // list from growing with dead sessions.
    std::erase_if(_controllers, [](const auto& c) { return c.isNull(); });
    _controllers.emplace_back(controller.get());
    return controller;
}

void SimulatedCameraService::setScene(const QString& cameraName, const SimulatedScene& scene) {
    cancelSchedule(cameraName);
    applyScene(cameraName, scene);
}

void SimulatedCameraService::scheduleScenes(const QString& cameraName,
                                            const std::vector<ScheduledScene>& schedule) {
    cancelSchedule(cameraName);
    // Each change gets its own one-shot timer, counted from this call rather than from the change
    // before it.
    for (const ScheduledScene& change : schedule) {
        // The service cancels what is still pending when it goes, so `this` outlives the timer.
        Timer timer = Clock::instance().singleShot(
            change.after,
            [this, cameraName, scene = change.scene] { applyScene(cameraName, scene); });
        _schedule.push_back({cameraName, std::move(timer)});
    }
}

void SimulatedCameraService::cancelSchedule(const QString& cameraName) {
    // Besides this camera's timers, this also drops any other camera's timers that have already
    // fired, so spent entries do not pile up.
    std::erase_if(_schedule, [&](PendingChange& change) {
        if (change.cameraName == cameraName) {
            change.timer.cancel();
            return true;
        }
        return !change.timer.isActive();
    });
}

bool SimulatedCameraService::isFilming(const QString& cameraName) const {
    const std::string name = cameraName.toStdString();
    return std::any_of(_controllers.begin(), _controllers.end(), [&](const auto& controller) {
        // Filming means initialisation finished and no error is set. A disconnected session
        // carries an error, so it no longer counts.
        return controller && controller->description().name == name &&
               controller->value().isInitialized && !controller->value().error;
    });
}

void SimulatedCameraService::applyScene(const QString& cameraName, const SimulatedScene& scene) {
    const std::string name = cameraName.toStdString();
    // Every camera entry with the name is updated, so later createController() calls copy the new
    // scene.
    for (SimulatedCamera& camera : _options.cameras) {
        if (camera.description.name == name) {
            camera.scene = scene;
        }
    }
    for (auto& controller : _controllers) {
        if (controller && controller->description().name == name) {
            controller->setScene(scene);
        }
    }
}

void SimulatedCameraService::disconnectCamera(const QString& cameraName) {
    // The name is appended and never removed, so every future session of this camera starts
    // disconnected.
    _disconnected.push_back(cameraName);
    for (auto& controller : _controllers) {
        if (controller && controller->description().name == cameraName.toStdString()) {
            controller->disconnectCamera();
        }
    }
}

}  // namespace platform
