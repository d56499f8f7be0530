// Picture operations on camera frames: conversion to RGB, the crop under the capture window,
// the cover resize of card pictures and the nearest-neighbour sampling the models use.
//
// An RGB image is a QImage in Format_RGBA8888: red is the lowest byte of each pixel's 32-bit
// value, alpha the highest. A null QImage stands for "no picture".
#pragma once

#include <cstdint>
#include <vector>

#include <QImage>

#include "platform/camera/camera_frame.h"
#include "verification_engine/src/utils/sdk_config.h"

namespace verification_engine {

class ImageUtils {
public:
    // Null for a format other than YUV 4:2:0 and BGRA 8888. A frame whose planes or sizes are
    // malformed raises std::invalid_argument; bytes a plane lacks leave their pixels zero.
    static QImage convertCameraImage(const platform::CameraImage& frame);
    static QImage convertYUV420ToImage(const platform::CameraImage& frame);
    static QImage convertBGRA8888ToImage(const platform::CameraImage& frame);

    // One pixel value: alpha 255 in the highest byte, then blue, green, and red lowest.
    static std::uint32_t yuv2rgb(int y, int u, int v);

    // The part of `image` under the capture window of `config`'s screen, where the preview
    // covers the screen. Null when that part is empty or the geometry gives no finite size.
    static QImage cropImage(const QImage& image, const SdkConfig& config);

    // Scales so that the picture covers width × height with its own aspect ratio.
    static QImage resize(const QImage& image, int width, int height);

    // Exactly width × height pixels (null for a size no picture may have); each target pixel takes
    // the source pixel at ⌊x · W / width⌋, ⌊y · H / height⌋.
    static QImage nearestResize(const QImage& image, int width, int height);

    // Turns the picture clockwise by a camera's sensor orientation, in degrees.
    static QImage rotateClockwise(const QImage& image, int degrees);
};

// Nearest-neighbour sampling of an RGB image into a float tensor of height × width × 3,
// each channel value v stored as (v − mean) / deviation. The sampling tables are reused for as
// long as source and target sizes stay the same.
class TensorSampler {
public:
    TensorSampler(int width, int height, float mean, float deviation);

    int width() const { return _width; }
    int height() const { return _height; }
    std::vector<float> sample(const QImage& image);

private:
    int _width;
    int _height;
    float _mean;
    float _deviation;
    int _sourceWidth = -1;
    int _sourceHeight = -1;
    std::vector<int> _columns;
    std::vector<int> _rows;
};

}  // namespace verification_engine
