// What a camera delivers: one raw preview frame, and the description of a camera.
// Shared by the camera service (which fills them) and the verification engine (which reads
// them); plain C++ so that the engine needs nothing of the app to use it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ImageFormatGroup { unknown, yuv420, bgra8888, jpeg, nv21 };

struct CameraPlane {
    // The plane's bytes. Shared so that a frame stays valid for as long as a consumer holds it,
    // while a copy of the frame (the engine copies messages) costs no pixel copy.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    int bytesPerRow = 0;
    std::optional<int> bytesPerPixel;
    std::optional<int> width;
    std::optional<int> height;

    const std::uint8_t* data() const { return bytes ? bytes->data() : nullptr; }
    std::size_t size() const { return bytes ? bytes->size() : 0; }
};

struct CameraImage {
    ImageFormatGroup format = ImageFormatGroup::unknown;
    int width = 0;
    int height = 0;
    std::vector<CameraPlane> planes;
};

enum class CameraLensDirection { front, back, external };

struct CameraDescription {
    std::string name;
    CameraLensDirection lensDirection = CameraLensDirection::back;
    int sensorOrientation = 0;

    bool operator==(const CameraDescription&) const = default;
};

}  // namespace platform
