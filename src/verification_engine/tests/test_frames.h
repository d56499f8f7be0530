// Camera frames built in memory for the engine's tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>

#include "platform/camera/camera_frame.h"

namespace verification_engine::testing {

// The bytes move into a shared const buffer, so copies of the plane share one vector. Optional
// fields stay empty unless given.
inline platform::CameraPlane plane(std::vector<std::uint8_t> bytes, int bytesPerRow,
                                   std::optional<int> bytesPerPixel = std::nullopt,
                                   std::optional<int> width = std::nullopt,
                                   std::optional<int> height = std::nullopt) {
    platform::CameraPlane p;
    p.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    p.bytesPerRow = bytesPerRow;
    p.bytesPerPixel = bytesPerPixel;
    p.width = width;
    p.height = height;
    return p;
}

// The luma plane has a pixel stride of 1; both chroma planes share chromaStride and pixelStride.
inline platform::CameraImage yuvFrame(int width, int height, std::vector<std::uint8_t> y,
                                      std::vector<std::uint8_t> u, std::vector<std::uint8_t> v,
                                      int lumaStride, int chromaStride, int pixelStride) {
    platform::CameraImage frame;
    frame.format = platform::ImageFormatGroup::yuv420;
    frame.width = width;
    frame.height = height;
    frame.planes = {plane(std::move(y), lumaStride, 1),
                    plane(std::move(u), chromaStride, pixelStride),
                    plane(std::move(v), chromaStride, pixelStride)};
    return frame;
}

// A frame in the layout Android cameras deliver: chroma interleaved, U and V one byte apart,
// each plane one byte short of the pair's end.
inline platform::CameraImage nv12Frame(int width, int height, const std::vector<std::uint8_t>& y,
                                       const std::vector<std::uint8_t>& interleaved) {
    // U drops the last interleaved byte and V drops the first, so V[i] is U[i+1] and each plane is
    // one byte shorter than the buffer.
    std::vector<std::uint8_t> u(interleaved.begin(), interleaved.end() - 1);
    std::vector<std::uint8_t> v(interleaved.begin() + 1, interleaved.end());
    // Each chroma row holds one U,V pair per two pixels, rounded up. Example: width 5 gives 2 * 3
    // = 6 bytes.
    const int chromaStride = 2 * ((width + 1) / 2);
    return yuvFrame(width, height, y, std::move(u), std::move(v), width, chromaStride, 2);
}

// The frame an iOS camera would deliver for `picture`, with rows of `bytesPerRow` bytes.
inline platform::CameraImage bgraFrame(const QImage& picture, int bytesPerRow = 0) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    // With no stride given, rows are packed at 4 * width. A wider bytesPerRow leaves padding at
    // each row's end that keeps the 0xEE filler.
    const int stride = bytesPerRow > 0 ? bytesPerRow : 4 * rgba.width();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stride) * rgba.height(), 0xEE);
    for (int y = 0; y < rgba.height(); ++y) {
        const std::uint8_t* in = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) {
            std::uint8_t* out = bytes.data() + static_cast<std::size_t>(y) * stride + 4 * x;
            // Red and blue are swapped to turn RGBA into BGRA; green and alpha keep their places.
            out[0] = in[4 * x + 2];
            out[1] = in[4 * x + 1];
            out[2] = in[4 * x + 0];
            out[3] = in[4 * x + 3];
        }
    }
    platform::CameraImage frame;
    frame.format = platform::ImageFormatGroup::bgra8888;
    frame.width = rgba.width();
    frame.height = rgba.height();
    frame.planes = {plane(std::move(bytes), stride, 4, rgba.width(), rgba.height())};
    return frame;
}

// Reads one 32-bit pixel in the machine's byte order, and assumes a 4-byte-per-pixel format.
inline std::uint32_t pixelAt(const QImage& image, int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

}  // namespace verification_engine::testing
