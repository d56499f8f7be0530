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

SimulatedCameraService::~SimulatedCameraService() = default;

CameraListResult SimulatedCameraService::availableCameras() {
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
    const std::string name = cameraName.toStdString();
    auto it = std::find_if(_options.cameras.begin(), _options.cameras.end(),
                           [&](const SimulatedCamera& c) { return c.description.name == name; });
    return it == _options.cameras.end() ? nullptr : &*it;
}

std::unique_ptr<CameraController> SimulatedCameraService::createController(
    const CameraDescription& camera, ResolutionPreset preset, bool enableAudio) {
    SimulatedCamera chosen;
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
    if (std::find(_disconnected.begin(), _disconnected.end(), name) != _disconnected.end()) {
        controller->disconnectCamera();
    }
    std::erase_if(_controllers, [](const auto& c) { return c.isNull(); });
    _controllers.emplace_back(controller.get());
    return controller;
}

void SimulatedCameraService::setScene(const QString& cameraName, const SimulatedScene& scene) {
    const std::string name = cameraName.toStdString();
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
    _disconnected.push_back(cameraName);
    for (auto& controller : _controllers) {
        if (controller && controller->description().name == cameraName.toStdString()) {
            controller->disconnectCamera();
        }
    }
}

}  // namespace platform
