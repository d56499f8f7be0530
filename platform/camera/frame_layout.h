// Turns an upright RGB picture into the raw frame a phone's camera stream delivers, with the
// phone's plane layout and strides.
#pragma once

#include <QImage>

#include <memory>
#include <vector>

#include "platform/camera/camera_frame.h"

namespace platform {

struct FrameLayout {
    // yuv420 (three planes) or bgra8888 (one plane).
    ImageFormatGroup format = ImageFormatGroup::yuv420;
    // How far the picture is turned clockwise before it is laid out (0, 90, 180, 270). A phone
    // delivers frames in its sensor's orientation; turning the frame back clockwise by the
    // sensor orientation makes it upright, so this is (360 - sensorOrientation) % 360.
    int rotation = 0;
    // Every row of every plane starts on a multiple of this many bytes, as camera drivers lay
    // out their buffers; then extraRowPadding bytes more are added, to exercise consumers.
    int rowAlignment = 64;
    int extraRowPadding = 0;
    // 2: the U and V planes each hold interleaved chroma, every second byte theirs (what most
    // Android phones give); 1: planar U and V.
    int chromaPixelStride = 2;
};

// Lays out frame after frame, reusing the buffers of frames that nobody holds any more: fresh
// buffers of a few megabytes a frame cost more in page faults than the conversion itself.
class FrameMaker {
public:
    explicit FrameMaker(FrameLayout layout = {}) : _layout(layout) {}

    // The picture should be RGB32/ARGB32 (others are converted first). Odd sizes are cut to
    // even ones for YUV 4:2:0.
    CameraImage make(const QImage& upright);
    const FrameLayout& layout() const { return _layout; }

private:
    using Bytes = std::vector<std::uint8_t>;
    std::shared_ptr<Bytes> buffer(std::size_t size);
    CameraImage bgra(const std::uint8_t* argb, int stride, int width, int height);
    CameraImage yuv(const std::uint8_t* argb, int stride, int width, int height);

    FrameLayout _layout;
    std::vector<std::shared_ptr<Bytes>> _pool;
    Bytes _turned, _u, _v, _vu;  // scratch
};

// One frame, without reuse.
CameraImage makeCameraImage(const QImage& upright, const FrameLayout& layout);

int alignedStride(int bytes, const FrameLayout& layout);

}  // namespace platform
