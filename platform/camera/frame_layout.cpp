/*
 * Turns an upright QImage into a camera frame laid out as a phone delivers it. The picture is
 * first rotated by the layout's rotation, then copied as BGRA 8888 or converted to YUV 4:2:0, with
 * rows padded to the layout's stride. FrameMaker takes plane buffers from a pool once no frame
 * holds them, and keeps scratch buffers for rotation and interleaved chroma, so one maker can
 * serve a stream of frames. makeCameraImage builds a fresh maker for a single frame.
 */
#include "platform/camera/frame_layout.h"

#include <libyuv/convert_from_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate_argb.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

libyuv::RotationMode rotationMode(int degrees) {
    // Any angle is normalised, negative ones included: -90 becomes 270, and an angle that is not a
    // multiple of 90 falls back to no rotation.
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

CameraPlane plane(std::shared_ptr<const std::vector<std::uint8_t>> bytes, int bytesPerRow,
                  int bytesPerPixel) {
    CameraPlane p;
    p.bytes = std::move(bytes);
    p.bytesPerRow = bytesPerRow;
    p.bytesPerPixel = bytesPerPixel;
    return p;
}

}  // namespace

// Rounds up to the alignment, then adds the padding: 100 bytes with alignment 64 and padding 8
// give 128 + 8 = 136. An alignment below 1 counts as 1, and negative padding as 0.
int alignedStride(int bytes, const FrameLayout& layout) {
    const int alignment = std::max(1, layout.rowAlignment);
    return (bytes + alignment - 1) / alignment * alignment + std::max(0, layout.extraRowPadding);
}

// A buffer is reused only when the pool holds its last reference, so a frame still being read
// keeps its bytes; the pool only grows.
std::shared_ptr<FrameMaker::Bytes> FrameMaker::buffer(std::size_t size) {
    for (auto& candidate : _pool) {
        // Held by the pool alone: no frame uses it any more.
        if (candidate.use_count() == 1) {
            candidate->resize(size);
            return candidate;
        }
    }
    _pool.push_back(std::make_shared<Bytes>(size));
    return _pool.back();
}

CameraImage FrameMaker::bgra(const std::uint8_t* argb, int stride, int width, int height) {
    // libyuv's ARGB is B, G, R, A in memory: already the BGRA 8888 byte order.
    const int rowBytes = alignedStride(width * 4, _layout);
    auto bytes = buffer(std::size_t(rowBytes) * height);
    libyuv::ARGBCopy(argb, stride, bytes->data(), rowBytes, width, height);
    // The padding is zeroed, as a reused buffer may still hold an earlier frame's bytes.
    if (rowBytes > width * 4) {
        for (int y = 0; y < height; ++y) {
            std::memset(bytes->data() + std::size_t(y) * rowBytes + width * 4, 0,
                        rowBytes - width * 4);
        }
    }
    CameraPlane p = plane(std::move(bytes), rowBytes, 4);
    p.width = width;
    p.height = height;
    return {ImageFormatGroup::bgra8888, width, height, {std::move(p)}};
}

CameraImage FrameMaker::yuv(const std::uint8_t* argb, int stride, int width, int height) {
    // YUV 4:2:0 needs even sides: a 721 x 1281 picture loses its last column and row, giving 720 x
    // 1280 with chroma 360 x 640.
    width &= ~1;
    height &= ~1;
    const int chromaWidth = width / 2;
    const int chromaHeight = height / 2;
    const int lumaStride = alignedStride(width, _layout);
    auto luma = buffer(std::size_t(lumaStride) * height);

    CameraImage frame{ImageFormatGroup::yuv420, width, height, {}};
    // Full-range (JPEG) coefficients: what phone cameras deliver and what the frame's readers
    // convert back with.
    if (_layout.chromaPixelStride == 1) {
        const int chromaStride = alignedStride(chromaWidth, _layout);
        auto u = buffer(std::size_t(chromaStride) * chromaHeight);
        auto v = buffer(std::size_t(chromaStride) * chromaHeight);
        libyuv::ARGBToJ420(argb, stride, luma->data(), lumaStride, u->data(), chromaStride,
                           v->data(), chromaStride, width, height);
        frame.planes = {plane(luma, lumaStride, 1), plane(u, chromaStride, 1),
                        plane(v, chromaStride, 1)};
        return frame;
    }

    _u.resize(std::size_t(chromaWidth) * chromaHeight);
    _v.resize(_u.size());
    libyuv::ARGBToJ420(argb, stride, luma->data(), lumaStride, _u.data(), chromaWidth, _v.data(),
                       chromaWidth, width, height);
    // One V/U interleaved buffer, the way the phone fills it; each chroma plane then starts at
    // its own first byte and ends at its last sample, as the phone's plane buffers do.
    const int chromaStride = alignedStride(width, _layout);
    _vu.resize(std::size_t(chromaStride) * chromaHeight);
    libyuv::MergeUVPlane(_v.data(), chromaWidth, _u.data(), chromaWidth, _vu.data(), chromaStride,
                         chromaWidth, chromaHeight);
    // Each plane ends at its last sample: for 720 x 1280 with stride 720, (640 - 1) * 720 + 719 =
    // 460799 bytes, one short of the whole buffer, since U starts one byte in.
    const std::size_t planeSize = std::size_t(chromaStride) * (chromaHeight - 1) + width - 1;
    auto u = buffer(planeSize);
    auto v = buffer(planeSize);
    // U is copied from the second byte and V from the first, so each plane's even offsets hold its
    // own samples.
    std::memcpy(u->data(), _vu.data() + 1, planeSize);
    std::memcpy(v->data(), _vu.data(), planeSize);
    frame.planes = {plane(luma, lumaStride, 1), plane(u, chromaStride, 2),
                    plane(v, chromaStride, 2)};
    return frame;
}

CameraImage FrameMaker::make(const QImage& upright) {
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

    const libyuv::RotationMode mode = rotationMode(_layout.rotation);
    if (mode != libyuv::kRotate0) {
        // A quarter turn either way swaps the sides; the rotated pixels go into the reused scratch
        // buffer with a tight stride of width * 4.
        if (mode != libyuv::kRotate180) {
            std::swap(width, height);
        }
        _turned.resize(std::size_t(width) * height * 4);
        // The source sides passed here are the ones before the swap.
        libyuv::ARGBRotate(argb, stride, _turned.data(), width * 4, source.width(), source.height(),
                           mode);
        argb = _turned.data();
        stride = width * 4;
    }
    if (_layout.format == ImageFormatGroup::bgra8888) {
        return bgra(argb, stride, width, height);
    }
    return yuv(argb, stride, width, height);
}

CameraImage makeCameraImage(const QImage& upright, const FrameLayout& layout) {
    return FrameMaker(layout).make(upright);
}

}  // namespace platform
