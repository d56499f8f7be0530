#include "platform/camera/frame_layout.h"

#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate_argb.h>

#include <algorithm>

namespace platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

libyuv::RotationMode rotationMode(int degrees) {
    switch (((degrees % 360) + 360) % 360) {
        case 90:
            return libyuv::kRotate90;
        case 180:
            return libyuv::kRotate180;
        case 270:
            return libyuv::kRotate270;
        default:
            return libyuv::kRotate0;
    }
}

CameraPlane plane(std::shared_ptr<Bytes> bytes, int bytesPerRow, int bytesPerPixel) {
    CameraPlane p;
    p.bytes = std::move(bytes);
    p.bytesPerRow = bytesPerRow;
    p.bytesPerPixel = bytesPerPixel;
    return p;
}

CameraImage bgraFrame(const std::uint8_t* argb, int stride, int width, int height,
                      const FrameLayout& layout) {
    // libyuv's ARGB is B, G, R, A in memory: already the BGRA 8888 byte order.
    const int rowBytes = alignedStride(width * 4, layout);
    auto bytes = std::make_shared<Bytes>(std::size_t(rowBytes) * height);
    libyuv::ARGBCopy(argb, stride, bytes->data(), rowBytes, width, height);
    CameraPlane p = plane(std::move(bytes), rowBytes, 4);
    p.width = width;
    p.height = height;
    return {ImageFormatGroup::bgra8888, width, height, {std::move(p)}};
}

CameraImage yuvFrame(const std::uint8_t* argb, int stride, int width, int height,
                     const FrameLayout& layout) {
    width &= ~1;
    height &= ~1;
    const int chromaWidth = width / 2;
    const int chromaHeight = height / 2;
    const int lumaStride = alignedStride(width, layout);
    auto luma = std::make_shared<Bytes>(std::size_t(lumaStride) * height);

    CameraImage frame{ImageFormatGroup::yuv420, width, height, {}};
    // Full-range (JPEG) coefficients: what phone cameras deliver and what the frame's readers
    // convert back with.
    if (layout.chromaPixelStride == 1) {
        const int chromaStride = alignedStride(chromaWidth, layout);
        auto u = std::make_shared<Bytes>(std::size_t(chromaStride) * chromaHeight);
        auto v = std::make_shared<Bytes>(std::size_t(chromaStride) * chromaHeight);
        libyuv::ARGBToJ420(argb, stride, luma->data(), lumaStride, u->data(), chromaStride,
                           v->data(), chromaStride, width, height);
        frame.planes = {plane(luma, lumaStride, 1), plane(u, chromaStride, 1),
                        plane(v, chromaStride, 1)};
        return frame;
    }

    Bytes u(std::size_t(chromaWidth) * chromaHeight);
    Bytes v(u.size());
    libyuv::ARGBToJ420(argb, stride, luma->data(), lumaStride, u.data(), chromaWidth, v.data(),
                       chromaWidth, width, height);
    // One V/U interleaved buffer, the way the phone fills it; each chroma plane then starts at
    // its own first byte and ends at its last sample, as the phone's plane buffers do.
    const int chromaStride = alignedStride(width, layout);
    Bytes vu(std::size_t(chromaStride) * chromaHeight);
    libyuv::MergeUVPlane(v.data(), chromaWidth, u.data(), chromaWidth, vu.data(), chromaStride,
                         chromaWidth, chromaHeight);
    const std::size_t planeSize = std::size_t(chromaStride) * (chromaHeight - 1) + width - 1;
    auto uPlane = std::make_shared<Bytes>(vu.begin() + 1, vu.begin() + 1 + planeSize);
    auto vPlane = std::make_shared<Bytes>(vu.begin(), vu.begin() + planeSize);
    frame.planes = {plane(luma, lumaStride, 1), plane(uPlane, chromaStride, 2),
                    plane(vPlane, chromaStride, 2)};
    return frame;
}

}  // namespace

int alignedStride(int bytes, const FrameLayout& layout) {
    const int alignment = std::max(1, layout.rowAlignment);
    return (bytes + alignment - 1) / alignment * alignment + std::max(0, layout.extraRowPadding);
}

CameraImage makeCameraImage(const QImage& upright, const FrameLayout& layout) {
    if (upright.isNull()) {
        return {};
    }
    QImage source = upright;
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32) {
        source = source.convertToFormat(QImage::Format_RGB32);
    }
    const std::uint8_t* argb = source.constBits();
    int stride = int(source.bytesPerLine());
    int width = source.width();
    int height = source.height();

    Bytes turned;
    const libyuv::RotationMode mode = rotationMode(layout.rotation);
    if (mode != libyuv::kRotate0) {
        if (mode != libyuv::kRotate180) {
            std::swap(width, height);
        }
        turned.resize(std::size_t(width) * height * 4);
        libyuv::ARGBRotate(argb, stride, turned.data(), width * 4, source.width(), source.height(),
                           mode);
        argb = turned.data();
        stride = width * 4;
    }
    if (layout.format == ImageFormatGroup::bgra8888) {
        return bgraFrame(argb, stride, width, height, layout);
    }
    return yuvFrame(argb, stride, width, height, layout);
}

}  // namespace platform
