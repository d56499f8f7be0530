// Plain values that every camera implementation and its users share: the resolution presets,
// the error a camera operation answers with, the camera list, and the controller's value.
#pragma once

#include <QSize>
#include <QString>

#include <optional>
#include <vector>

#include "platform/camera/camera_frame.h"

namespace platform {

// The two session sizes the module asks for: documents on iOS use the very-high one, everything
// else the high one.
enum class ResolutionPreset { high, veryHigh };

// The preset's size the way a phone reports it: the sensor's landscape orientation, the longer
// side first (1280 x 720 for high, 1920 x 1080 for very high).
QSize presetSize(ResolutionPreset preset);

struct CameraError {
    QString code;         // a short machine name, e.g. "CameraAccessDenied"
    QString description;  // what a person can read

    // The text shown or logged after a prefix such as "Error in fetching the cameras: ".
    QString text() const { return description.isEmpty() ? code : description; }
};

// What a camera operation answers: nothing on success, else the error.
using CameraStatus = std::optional<CameraError>;

struct CameraListResult {
    std::vector<CameraDescription> cameras;
    CameraStatus error;
};

// A still photo or a finished video: the file's path on success.
struct CameraFileResult {
    QString path;
    CameraStatus error;
};

// The notifying value of a controller, read by the screens on every change.
struct CameraValue {
    bool isInitialized = false;
    bool isTakingPicture = false;
    bool isRecordingVideo = false;
    bool isStreamingImages = false;
    // The frame size as the camera reports it (landscape, longer side first); none until
    // initialised.
    std::optional<QSize> previewSize;
    // The last failure that the controller met on its own (a camera that went away, a recording
    // that broke), or none.
    CameraStatus error;

    // width / height of the preview size (above 1 for the landscape convention); 1 before the
    // camera is initialised.
    double aspectRatio() const;
    bool hasError() const { return error.has_value(); }
    bool operator==(const CameraValue& other) const;
};

}  // namespace platform
