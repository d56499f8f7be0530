/*
 * Maps resolution presets to pixel sizes and gives CameraValue its aspect ratio and its
 * field-by-field equality.
 */
#include "platform/camera/camera_types.h"

namespace platform {

// Only veryHigh gives 1920x1080; high and any other value give 1280x720.
QSize presetSize(ResolutionPreset preset) {
    switch (preset) {
        case ResolutionPreset::veryHigh:
            return {1920, 1080};
        case ResolutionPreset::high:
            break;
    }
    return {1280, 720};
}

// Width over height, for example 1280x720 gives 1.778; 1.0 without a size or with a height of zero
// or less.
double CameraValue::aspectRatio() const {
    if (!previewSize || previewSize->height() <= 0) {
        return 1.0;
    }
    return double(previewSize->width()) / double(previewSize->height());
}

// Two errors are equal when both are absent, or both have the same code and description.
bool CameraValue::operator==(const CameraValue& other) const {
    auto sameError = [](const CameraStatus& a, const CameraStatus& b) {
        if (a.has_value() != b.has_value()) {
            return false;
        }
        return !a || (a->code == b->code && a->description == b->description);
    };
    return isInitialized == other.isInitialized && isTakingPicture == other.isTakingPicture &&
           isRecordingVideo == other.isRecordingVideo &&
           isStreamingImages == other.isStreamingImages && previewSize == other.previewSize &&
           sameError(error, other.error);
}

}  // namespace platform
