// The camera service of the phone: the list of its cameras and the sessions on them.
#pragma once

#include <QString>

#include <memory>

#include "platform/camera/camera_controller.h"

namespace platform {

class CameraService {
public:
    virtual ~CameraService() = default;

    // The phone's cameras in the service's order, or the error that kept the list from being
    // read. Asked once at start-up.
    virtual CameraListResult availableCameras() = 0;

    // A new controller, not yet initialised, for one camera of the list. enableAudio is false
    // everywhere in this module; a service without audio support ignores it.
    virtual std::unique_ptr<CameraController> createController(const CameraDescription& camera,
                                                               ResolutionPreset preset,
                                                               bool enableAudio) = 0;

    // Where the sessions created from now on write their stills and recordings (the module's
    // private folder); empty: the system's temporary folder. A service that writes no files
    // ignores it.
    virtual void setTemporaryDirectory(const QString& /*directory*/) {}
};

}  // namespace platform
