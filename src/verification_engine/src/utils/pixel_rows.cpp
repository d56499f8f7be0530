// Row kernels of the frame conversions, compiled once per instruction set by Highway's
// foreach_target; the best one is picked at run time. Vectors are 128 bits wide on every target so
// that lane order never depends on blocks.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "verification_engine/src/utils/pixel_rows.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <algorithm>

#include "verification_engine/src/utils/pixel_rows.h"

#ifndef VERIFICATION_ENGINE_PIXEL_ROWS_SCALAR
#define VERIFICATION_ENGINE_PIXEL_ROWS_SCALAR
namespace verification_engine::yuv {

// red = y + 1436 v / 1024 − 179 rounded: y is whole, so only the chroma term is rounded.
inline int redOffsetOf(int v) {
    return ((1436 * v + 512) >> 10) - 179;
}
// green = y + (135 · 131072 − 46549 u − 93604 v) / 131072; adding half and flooring (an
// arithmetic shift) rounds like the formula wherever the clamp does not hide the difference.
inline int greenOffsetOf(int u, int v) {
    return (17760256 - 46549 * u - 93604 * v) >> 17;
}
inline int blueOffsetOf(int u) {
    return ((1814 * u + 512) >> 10) - 227;
}

inline std::uint8_t saturate(int value) {
    return static_cast<std::uint8_t>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

inline void storePixel(std::uint8_t* out, int y, int r, int g, int b) {
    out[0] = saturate(y + r);
    out[1] = saturate(y + g);
    out[2] = saturate(y + b);
    out[3] = 255;
}

inline void convertTail(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                        const std::uint8_t* v, int pixelStride, int from, int width,
                        std::uint8_t* out0, std::uint8_t* out1) {
    for (int x = from; x < width; ++x) {
        const int c = (x >> 1) * pixelStride;
        const int r = redOffsetOf(v[c]);
        const int g = greenOffsetOf(u[c], v[c]);
        const int b = blueOffsetOf(u[c]);
        storePixel(out0 + 4 * x, y0[x], r, g, b);
        if (y1 != nullptr) {
            storePixel(out1 + 4 * x, y1[x], r, g, b);
        }
    }
}

inline void swapRedBlueTail(const std::uint8_t* in, std::uint8_t* out, int from, int pixels) {
    for (int x = from; x < pixels; ++x) {
        out[4 * x + 0] = in[4 * x + 2];
        out[4 * x + 1] = in[4 * x + 1];
        out[4 * x + 2] = in[4 * x + 0];
        out[4 * x + 3] = in[4 * x + 3];
    }
}

}  // namespace verification_engine::yuv
#endif

HWY_BEFORE_NAMESPACE();
namespace verification_engine::yuv::HWY_NAMESPACE {

#if HWY_TARGET == HWY_SCALAR
void ConvertRowPair(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                    const std::uint8_t* v, int pixelStride, int width, std::uint8_t* out0,
                    std::uint8_t* out1) {
    convertTail(y0, y1, u, v, pixelStride, 0, width, out0, out1);
}

void SwapRedBlue(const std::uint8_t* in, std::uint8_t* out, int pixels) {
    swapRedBlueTail(in, out, 0, pixels);
}
#else
namespace hn = hwy::HWY_NAMESPACE;

using D8 = hn::Full128<std::uint8_t>;
using D8Half = hn::Full64<std::uint8_t>;
using D16 = hn::Full128<std::int16_t>;
using D16Half = hn::Full64<std::int16_t>;
using DU16 = hn::Full128<std::uint16_t>;
using D32 = hn::Full128<std::int32_t>;
using V16 = hn::Vec<D16>;
using V8 = hn::Vec<D8>;

// Eight chroma samples starting at sample `c` as 16-bit lanes.
HWY_INLINE V16 loadChroma(const std::uint8_t* plane, int pixelStride, int c) {
    if (pixelStride == 1) {
        return hn::PromoteTo(D16(), hn::LoadU(D8Half(), plane + c));
    }
    const auto pairs = hn::BitCast(DU16(), hn::LoadU(D8(), plane + 2 * c));
    return hn::BitCast(D16(), hn::And(pairs, hn::Set(DU16(), 0x00FF)));
}

// An offset of eight chroma samples as two saturated byte vectors, each byte doubled for the
// two pixels a sample serves: the part above zero and the part below. Only one is non-zero, so
// y + above − below, each step saturated, is y + offset clamped to 0..255: every offset lies
// within ±255.
struct ByteOffset {
    V8 above, below;
};

HWY_INLINE ByteOffset byteOffset(V16 offset) {
    const D8 d8;
    const V8 above = hn::ZeroExtendVector(d8, hn::DemoteTo(D8Half(), offset));
    const V8 below = hn::ZeroExtendVector(d8, hn::DemoteTo(D8Half(), hn::Neg(offset)));
    return {hn::InterleaveLower(d8, above, above), hn::InterleaveLower(d8, below, below)};
}

HWY_INLINE V8 channel(V8 luma, const ByteOffset& offset) {
    return hn::SaturatedSub(hn::SaturatedAdd(luma, offset.above), offset.below);
}

HWY_INLINE void storeRow(const std::uint8_t* y, const ByteOffset& r, const ByteOffset& g,
                         const ByteOffset& b, std::uint8_t* out) {
    const V8 luma = hn::LoadU(D8(), y);
    hn::StoreInterleaved4(channel(luma, r), channel(luma, g), channel(luma, b), hn::Set(D8(), 255),
                          D8(), out);
}

void ConvertRowPair(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                    const std::uint8_t* v, int pixelStride, int width, std::uint8_t* out0,
                    std::uint8_t* out1) {
    const D16 d16;
    const D32 d32;
    int x = 0;
    // Interleaved chroma is loaded 16 bytes at a time: the last sample's partner byte may lie
    // past the plane, so those loads stop one pixel early.
    const int chromaSamples = (width + 1) / 2;
    const int vectorEnd = pixelStride == 2 ? std::min(width, 2 * chromaSamples - 1) : width;
    if (pixelStride == 1 || pixelStride == 2) {
        for (; x + 16 <= vectorEnd; x += 16) {
            const int c = x / 2;
            const V16 u16 = loadChroma(u, pixelStride, c);
            const V16 v16 = loadChroma(v, pixelStride, c);

            const V16 red =
                hn::Sub(hn::Add(v16, hn::ShiftRight<8>(hn::Add(hn::Mul(v16, hn::Set(d16, 103)),
                                                               hn::Set(d16, 128)))),
                        hn::Set(d16, 179));

            const auto uLow = hn::PromoteTo(d32, hn::LowerHalf(u16));
            const auto uHigh = hn::PromoteTo(d32, hn::UpperHalf(D16Half(), u16));
            const auto vLow = hn::PromoteTo(d32, hn::LowerHalf(v16));
            const auto vHigh = hn::PromoteTo(d32, hn::UpperHalf(D16Half(), v16));
            const auto green32 = [&](auto uu, auto vv) {
                return hn::ShiftRight<17>(
                    hn::Sub(hn::Sub(hn::Set(d32, 17760256), hn::Mul(uu, hn::Set(d32, 46549))),
                            hn::Mul(vv, hn::Set(d32, 93604))));
            };
            const auto blue32 = [&](auto uu) {
                return hn::Sub(
                    hn::ShiftRight<10>(hn::Add(hn::Mul(uu, hn::Set(d32, 1814)), hn::Set(d32, 512))),
                    hn::Set(d32, 227));
            };
            const V16 green = hn::ReorderDemote2To(d16, green32(uLow, vLow), green32(uHigh, vHigh));
            const V16 blue = hn::ReorderDemote2To(d16, blue32(uLow), blue32(uHigh));

            // Each chroma sample serves two neighbouring pixels.
            const ByteOffset r = byteOffset(red), g = byteOffset(green), b = byteOffset(blue);
            storeRow(y0 + x, r, g, b, out0 + 4 * x);
            if (y1 != nullptr) {
                storeRow(y1 + x, r, g, b, out1 + 4 * x);
            }
        }
    }
    convertTail(y0, y1, u, v, pixelStride, x, width, out0, out1);
}

void SwapRedBlue(const std::uint8_t* in, std::uint8_t* out, int pixels) {
    const D8 d8;
    int x = 0;
    for (; x + 16 <= pixels; x += 16) {
        V8 b, g, r, a;
        hn::LoadInterleaved4(d8, in + 4 * x, b, g, r, a);
        hn::StoreInterleaved4(r, g, b, a, d8, out + 4 * x);
    }
    swapRedBlueTail(in, out, x, pixels);
}
#endif

}  // namespace verification_engine::yuv::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace verification_engine::yuv {

HWY_EXPORT(ConvertRowPair);
HWY_EXPORT(SwapRedBlue);

int redOffset(int v) {
    return redOffsetOf(v);
}
int greenOffset(int u, int v) {
    return greenOffsetOf(u, v);
}
int blueOffset(int u) {
    return blueOffsetOf(u);
}

void convertRowPair(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                    const std::uint8_t* v, int pixelStride, int width, std::uint8_t* out0,
                    std::uint8_t* out1) {
    HWY_DYNAMIC_DISPATCH(ConvertRowPair)(y0, y1, u, v, pixelStride, width, out0, out1);
}

void swapRedBlue(const std::uint8_t* in, std::uint8_t* out, int pixels) {
    HWY_DYNAMIC_DISPATCH(SwapRedBlue)(in, out, pixels);
}

}  // namespace verification_engine::yuv
#endif
