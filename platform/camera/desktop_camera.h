// The machine's own cameras through Qt Multimedia. Frames are laid out as the chosen phone
// platform delivers them (YUV 4:2:0 or BGRA 8888), turned by nothing: a desktop camera reports
// sensor orientation 0. Recordings go through Qt's FFmpeg media backend (QT_MEDIA_BACKEND=ffmpeg).
#pragma once

#include "platform/camera/camera_service.h"
#include "platform/platform_query.h"

namespace platform {

class DesktopCameraService final : public CameraService {
public:
    explicit DesktopCameraService(OperatingSystem operatingSystem = OperatingSystem::android,
                                  QString temporaryDirectory = {});

    CameraListResult availableCameras() override;
    std::unique_ptr<CameraController> createController(const CameraDescription& camera,
                                                       ResolutionPreset preset,
                                                       bool enableAudio) override;
    void setTemporaryDirectory(const QString& directory) override { _tempDir = directory; }

private:
    OperatingSystem _os;
    QString _tempDir;
};

}  // namespace platform
