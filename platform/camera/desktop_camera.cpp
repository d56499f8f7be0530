/*
 * Lists the machine's video inputs as camera descriptions and makes a desktop controller for a
 * chosen one, handing it the phone platform and temporary directory that the service holds.
 */
#include "platform/camera/desktop_camera.h"

#include <QCameraDevice>
#include <QMediaDevices>

#include "platform/camera/desktop_camera_controller.h"

namespace platform {

DesktopCameraService::DesktopCameraService(OperatingSystem operatingSystem,
                                           QString temporaryDirectory)
    : _os(operatingSystem), _tempDir(std::move(temporaryDirectory)) {}

CameraListResult DesktopCameraService::availableCameras() {
    CameraListResult result;
    for (const QCameraDevice& device : QMediaDevices::videoInputs()) {
        CameraDescription camera;
        // The device id becomes the name, and the controller's initialize later matches it against
        // the current video inputs to find the device again.
        camera.name = device.id().toStdString();
        switch (device.position()) {
            case QCameraDevice::BackFace:
                camera.lensDirection = CameraLensDirection::back;
                break;
            case QCameraDevice::FrontFace:
                camera.lensDirection = CameraLensDirection::front;
                break;
            // Any position other than back or front, an unspecified one included, counts as
            // external.
            default:
                camera.lensDirection = CameraLensDirection::external;
        }
        // Desktop cameras deliver their frames upright.
        camera.sensorOrientation = 0;
        result.cameras.push_back(std::move(camera));
    }
    return result;
}

std::unique_ptr<CameraController> DesktopCameraService::createController(
    const CameraDescription& camera, ResolutionPreset preset, bool enableAudio) {
    return std::make_unique<DesktopCameraController>(camera, preset, enableAudio, _os, _tempDir);
}

}  // namespace platform
