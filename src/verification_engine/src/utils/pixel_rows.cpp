// Row kernels of the frame conversions, compiled once per instruction set by Highway's
// foreach_target; the best one is picked at run time. The YUV rows work on whole vectors
// (AVX-512 here, NEON on phones), one chroma sample in each 16-bit lane.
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

// Full vectors: every step below either keeps each 16-bit lane to itself or is one of Highway's
// order-keeping conversions, so pixels come out in memory order on every width.
using D8 = hn::ScalableTag<std::uint8_t>;
using DU16 = hn::RepartitionToWide<D8>;
using D16 = hn::RebindToSigned<DU16>;
using D16Half = hn::Half<D16>;
using D32 = hn::Repartition<std::int32_t, D8>;
using D8Chroma = hn::Rebind<std::uint8_t, DU16>;
using V8 = hn::Vec<D8>;
using V16 = hn::Vec<D16>;
using VU16 = hn::Vec<DU16>;

// One chroma sample a 16-bit lane: the same lanes as the luma bytes of the two pixels it serves.
template <int PixelStride>
HWY_INLINE VU16 loadChroma(const std::uint8_t* plane, int c) {
    if constexpr (PixelStride == 1) {
        return hn::PromoteTo(DU16(), hn::LoadU(D8Chroma(), plane + c));
    } else {
        const auto pairs = hn::BitCast(DU16(), hn::LoadU(D8(), plane + 2 * c));
        return hn::And(pairs, hn::Set(DU16(), 0x00FF));
    }
}

// An offset of each lane's chroma sample as two saturated byte vectors, each byte doubled for
// the two pixels of its lane: the part above zero and the part below. Only one is non-zero, so
// y + above − below, each step saturated, is y + offset clamped to 0..255: every offset lies
// within ±255.
struct ByteOffset {
    V8 above, below;
};

HWY_INLINE ByteOffset byteOffset(V16 offset) {
    const D16 d16;
    const V16 zero = hn::Zero(d16);
    const V16 twice = hn::Set(d16, 0x0101);  // a byte value b times 0x0101 is b in both bytes
    const V16 above = hn::Mul(hn::Max(offset, zero), twice);
    const V16 below = hn::Mul(hn::Max(hn::Sub(zero, offset), zero), twice);
    return {hn::BitCast(D8(), above), hn::BitCast(D8(), below)};
}

HWY_INLINE V8 channel(V8 luma, const ByteOffset& offset) {
    return hn::SaturatedSub(hn::SaturatedAdd(luma, offset.above), offset.below);
}

HWY_INLINE void storeRow(const std::uint8_t* y, const ByteOffset& r, const ByteOffset& g,
                         const ByteOffset& b, std::uint8_t* out) {
    const D8 d8;
    const V8 luma = hn::LoadU(d8, y);
    hn::StoreInterleaved4(channel(luma, r), channel(luma, g), channel(luma, b), hn::Set(d8, 255),
                          d8, out);
}

// The green offset needs 32 bits: (17760256 − 46549 u − 93604 v) >> 17 for one half of the lanes.
HWY_INLINE hn::Vec<D16Half> greenHalf(hn::Vec<hn::Half<DU16> > u, hn::Vec<hn::Half<DU16> > v) {
    const D32 d32;
    const auto u32 = hn::BitCast(d32, hn::PromoteTo(hn::RebindToUnsigned<D32>(), u));
    const auto v32 = hn::BitCast(d32, hn::PromoteTo(hn::RebindToUnsigned<D32>(), v));
    const auto sum = hn::Sub(hn::Sub(hn::Set(d32, 17760256), hn::Mul(u32, hn::Set(d32, 46549))),
                             hn::Mul(v32, hn::Set(d32, 93604)));
    return hn::DemoteTo(D16Half(), hn::ShiftRight<17>(sum));
}

// The pixels x .. x + lanes of one or two rows; x is even.
template <int PixelStride>
HWY_INLINE void convertVector(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                              const std::uint8_t* v, int x, std::uint8_t* out0,
                              std::uint8_t* out1) {
    const DU16 du16;
    const D16 d16;
    const hn::Half<DU16> duHalf;
    const int c = x / 2;
    const VU16 uu = loadChroma<PixelStride>(u, c);
    const VU16 vv = loadChroma<PixelStride>(v, c);
    const V16 u16 = hn::BitCast(d16, uu);
    const V16 v16 = hn::BitCast(d16, vv);

    // red: (1436 v + 512) >> 10 = v + (103 v + 128) >> 8, which stays within 16 bits.
    const V16 red = hn::Sub(hn::Add(v16, hn::ShiftRight<8>(hn::Add(hn::Mul(v16, hn::Set(d16, 103)),
                                                                   hn::Set(d16, 128)))),
                            hn::Set(d16, 179));
    // blue: (1814 u + 512) >> 10 = u + (395 u + 256) >> 9, and (395 u + 256) >> 9 equals the high
    // half of (256 u + 166) · 395 shifted once: the 0.13 added to a whole numerator never reaches
    // the next multiple of 512.
    const VU16 blueFraction = hn::ShiftRight<1>(
        hn::MulHigh(hn::Add(hn::ShiftLeft<8>(uu), hn::Set(du16, 166)), hn::Set(du16, 395)));
    const V16 blue = hn::Sub(hn::Add(u16, hn::BitCast(d16, blueFraction)), hn::Set(d16, 227));
    const V16 green =
        hn::Combine(d16, greenHalf(hn::UpperHalf(duHalf, uu), hn::UpperHalf(duHalf, vv)),
                    greenHalf(hn::LowerHalf(duHalf, uu), hn::LowerHalf(duHalf, vv)));

    const ByteOffset r = byteOffset(red), g = byteOffset(green), b = byteOffset(blue);
    storeRow(y0 + x, r, g, b, out0 + 4 * x);
    if (y1 != nullptr) {
        storeRow(y1 + x, r, g, b, out1 + 4 * x);
    }
}

template <int PixelStride>
void convertRows(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                 const std::uint8_t* v, int width, std::uint8_t* out0, std::uint8_t* out1) {
    const int lanes = static_cast<int>(hn::Lanes(D8()));
    // Interleaved chroma is loaded a whole vector at a time: the last sample's partner byte may
    // lie past the plane, so those loads stop one pixel early.
    const int chromaSamples = (width + 1) / 2;
    const int vectorEnd = PixelStride == 2 ? std::min(width, 2 * chromaSamples - 1) : width;
    int x = 0;
    for (; x + lanes <= vectorEnd; x += lanes) {
        convertVector<PixelStride>(y0, y1, u, v, x, out0, out1);
    }
    // The rest of the row as one more vector that overlaps the last one (it writes the same
    // values again), ending at the last even start that fits.
    if (x < vectorEnd && vectorEnd >= lanes + 1) {
        const int last = (vectorEnd - lanes) & ~1;
        convertVector<PixelStride>(y0, y1, u, v, last, out0, out1);
        x = last + lanes;
    }
    convertTail(y0, y1, u, v, PixelStride, x, width, out0, out1);
}

void ConvertRowPair(const std::uint8_t* y0, const std::uint8_t* y1, const std::uint8_t* u,
                    const std::uint8_t* v, int pixelStride, int width, std::uint8_t* out0,
                    std::uint8_t* out1) {
    if (pixelStride == 1) {
        convertRows<1>(y0, y1, u, v, width, out0, out1);
    } else if (pixelStride == 2) {
        convertRows<2>(y0, y1, u, v, width, out0, out1);
    } else {
        convertTail(y0, y1, u, v, pixelStride, 0, width, out0, out1);
    }
}

// Within each pixel blue and red change places; a byte shuffle within each 16-byte block does it
// on any vector width.
void SwapRedBlue(const std::uint8_t* in, std::uint8_t* out, int pixels) {
    const D8 d8;
    const int lanes = static_cast<int>(hn::Lanes(d8));
    alignas(64) static constexpr std::uint8_t kOrder[16] = {2,  1, 0, 3,  6,  5,  4,  7,
                                                            10, 9, 8, 11, 14, 13, 12, 15};
    const V8 order = hn::LoadDup128(d8, kOrder);
    const int step = lanes / 4;  // pixels a vector
    int x = 0;
    for (; x + step <= pixels; x += step) {
        hn::StoreU(hn::TableLookupBytes(hn::LoadU(d8, in + 4 * x), order), d8, out + 4 * x);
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
