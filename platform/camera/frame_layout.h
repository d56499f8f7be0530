// Turns an upright RGB picture into the raw frame a phone's camera stream delivers, with the
// phone's plane layout and strides.
#pragma once

#include <QImage>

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

// The picture must be RGB32/ARGB32 (other formats are converted first). Odd sizes are cut to
// even ones for YUV 4:2:0.
CameraImage makeCameraImage(const QImage& upright, const FrameLayout& layout);

int alignedStride(int bytes, const FrameLayout& layout);

}  // namespace platform
