// The row kernels of a fused block, compiled once per instruction set by Highway's foreach_target
// and picked at run time. Vectors are capped at eight floats: the blocks' channel counts (24, 48,
// 96 and the like) fill them, where sixteen-lane vectors would leave a third of them idle.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/fused_block.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <algorithm>
#include <cstring>

#include "kernels/fused_block.h"

#ifndef TFLRT_FUSED_BLOCK_SHARED
#define TFLRT_FUSED_BLOCK_SHARED
namespace tflrt::fused {

// What one image's rows need, in the layouts FusedBlock prepared.
struct RowWork {
    const FusedBlockShape* shape;
    int32_t channelsPadded, outPadded, paddedWidth;
    const float *depthwise, *depthwiseBias, *pointwise, *pointwiseBias;
    float *ring, *depthwiseRow, *pointwiseRow;
    const float* zeroRow;
    int32_t* ringRow;
};

}  // namespace tflrt::fused
#endif

HWY_BEFORE_NAMESPACE();
namespace tflrt::fused::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::CappedTag<float, FusedBlock::kLanes>;
using V = hn::Vec<D>;

// Copies input row `iy` into its ring slot: C floats a pixel into rows of Cp, past the left
// padding; the padding columns and lanes stay zero from the start.
const float* ringRowFor(const RowWork& w, const float* image, int32_t iy) {
    const FusedBlockShape& s = *w.shape;
    if (iy < 0 || iy >= s.inH) {
        return w.zeroRow;
    }
    const int32_t slot = iy % s.kernelH;
    float* row = w.ring + static_cast<size_t>(slot) * w.paddedWidth * w.channelsPadded;
    if (w.ringRow[slot] != iy) {
        w.ringRow[slot] = iy;
        const float* src = image + static_cast<size_t>(iy) * s.inW * s.channels;
        const int32_t columns = std::min(s.inW, w.paddedWidth - s.padLeft);
        float* dst = row + static_cast<size_t>(s.padLeft) * w.channelsPadded;
        const D d;
        const int32_t N = static_cast<int32_t>(hn::Lanes(d));
        for (int32_t x = 0; x < columns; ++x) {
            const float* from = src + static_cast<size_t>(x) * s.channels;
            float* to = dst + static_cast<size_t>(x) * w.channelsPadded;
            int32_t c = 0;
            for (; c + N <= s.channels; c += N)
                hn::StoreU(hn::LoadU(d, from + c), d, to + c);
            for (; c < s.channels; ++c)
                to[c] = from[c];
        }
    }
    return row;
}

// Four pixels of one channel vector at a time, so that four independent sums hide the
// latency of the multiply-adds. KH and KW are the kernel's size when known at compile time
// (the loops then unroll), or 0 for any size.
template <int KH, int KW>
void depthwiseRowOf(const RowWork& w, const float* const* rows) {
    const FusedBlockShape& s = *w.shape;
    const D d;
    const size_t N = hn::Lanes(d);
    const size_t cp = static_cast<size_t>(w.channelsPadded);
    const int32_t kh = KH > 0 ? KH : s.kernelH;
    const int32_t kw = KW > 0 ? KW : s.kernelW;
    const size_t step = static_cast<size_t>(s.strideW) * cp;
    const V lo = hn::Set(d, s.depthwiseMin), hi = hn::Set(d, s.depthwiseMax);
    for (size_t c = 0; c < cp; c += N) {
        const V bias = hn::LoadU(d, w.depthwiseBias + c);
        int32_t ox = 0;
        for (; ox + 4 <= s.outW; ox += 4) {
            V a0 = bias, a1 = bias, a2 = bias, a3 = bias;
            const float* tap = w.depthwise + c;
            const size_t column = static_cast<size_t>(ox) * step + c;
            for (int32_t ky = 0; ky < kh; ++ky) {
                const float* in = rows[ky] + column;
                for (int32_t kx = 0; kx < kw; ++kx, tap += cp, in += cp) {
                    const V t = hn::LoadU(d, tap);
                    a0 = hn::MulAdd(hn::LoadU(d, in), t, a0);
                    a1 = hn::MulAdd(hn::LoadU(d, in + step), t, a1);
                    a2 = hn::MulAdd(hn::LoadU(d, in + 2 * step), t, a2);
                    a3 = hn::MulAdd(hn::LoadU(d, in + 3 * step), t, a3);
                }
            }
            float* out = w.depthwiseRow + static_cast<size_t>(ox) * cp + c;
            hn::StoreU(hn::Min(hn::Max(a0, lo), hi), d, out);
            hn::StoreU(hn::Min(hn::Max(a1, lo), hi), d, out + cp);
            hn::StoreU(hn::Min(hn::Max(a2, lo), hi), d, out + 2 * cp);
            hn::StoreU(hn::Min(hn::Max(a3, lo), hi), d, out + 3 * cp);
        }
        for (; ox < s.outW; ++ox) {
            V a0 = bias;
            const float* tap = w.depthwise + c;
            const size_t column = static_cast<size_t>(ox) * step + c;
            for (int32_t ky = 0; ky < kh; ++ky) {
                const float* in = rows[ky] + column;
                for (int32_t kx = 0; kx < kw; ++kx, tap += cp, in += cp)
                    a0 = hn::MulAdd(hn::LoadU(d, in), hn::LoadU(d, tap), a0);
            }
            hn::StoreU(hn::Min(hn::Max(a0, lo), hi), d,
                       w.depthwiseRow + static_cast<size_t>(ox) * cp + c);
        }
    }
}

void depthwiseRow(const RowWork& w, const float* const* rows) {
    const FusedBlockShape& s = *w.shape;
    if (s.kernelH == 3 && s.kernelW == 3) {
        depthwiseRowOf<3, 3>(w, rows);
    } else if (s.kernelH == 5 && s.kernelW == 5) {
        depthwiseRowOf<5, 5>(w, rows);
    } else {
        depthwiseRowOf<0, 0>(w, rows);
    }
}

// P pixels (1 or 4) by NV vectors (1 to 3) of output channels starting at `co`. The
// accumulators are named one by one so that every compiler keeps them in registers.
template <int P, int NV>
HWY_INLINE void pointwiseTile(const RowWork& w, int32_t ox, size_t co) {
    const FusedBlockShape& s = *w.shape;
    const D d;
    const size_t N = hn::Lanes(d);
    const size_t cp = static_cast<size_t>(w.channelsPadded);
    const size_t op = static_cast<size_t>(w.outPadded);
    const V b0 = hn::LoadU(d, w.pointwiseBias + co);
    const V b1 = NV > 1 ? hn::LoadU(d, w.pointwiseBias + co + N) : b0;
    const V b2 = NV > 2 ? hn::LoadU(d, w.pointwiseBias + co + 2 * N) : b0;
    V a00 = b0, a01 = b1, a02 = b2;
    V a10 = b0, a11 = b1, a12 = b2;
    V a20 = b0, a21 = b1, a22 = b2;
    V a30 = b0, a31 = b1, a32 = b2;
    const float* in = w.depthwiseRow + static_cast<size_t>(ox) * cp;
    const float* weights = w.pointwise + co;
    for (int32_t ci = 0; ci < s.channels; ++ci, weights += op) {
        const V w0 = hn::LoadU(d, weights);
        const V w1 = NV > 1 ? hn::LoadU(d, weights + N) : w0;
        const V w2 = NV > 2 ? hn::LoadU(d, weights + 2 * N) : w0;
        const V x0 = hn::Set(d, in[ci]);
        a00 = hn::MulAdd(x0, w0, a00);
        if constexpr (NV > 1)
            a01 = hn::MulAdd(x0, w1, a01);
        if constexpr (NV > 2)
            a02 = hn::MulAdd(x0, w2, a02);
        if constexpr (P > 1) {
            const V x1 = hn::Set(d, in[cp + ci]);
            a10 = hn::MulAdd(x1, w0, a10);
            if constexpr (NV > 1)
                a11 = hn::MulAdd(x1, w1, a11);
            if constexpr (NV > 2)
                a12 = hn::MulAdd(x1, w2, a12);
            const V x2 = hn::Set(d, in[2 * cp + ci]);
            a20 = hn::MulAdd(x2, w0, a20);
            if constexpr (NV > 1)
                a21 = hn::MulAdd(x2, w1, a21);
            if constexpr (NV > 2)
                a22 = hn::MulAdd(x2, w2, a22);
            const V x3 = hn::Set(d, in[3 * cp + ci]);
            a30 = hn::MulAdd(x3, w0, a30);
            if constexpr (NV > 1)
                a31 = hn::MulAdd(x3, w1, a31);
            if constexpr (NV > 2)
                a32 = hn::MulAdd(x3, w2, a32);
        }
    }
    const V lo = hn::Set(d, s.pointwiseMin), hi = hn::Set(d, s.pointwiseMax);
    const auto put = [&](int p, V a0, V a1, V a2) {
        float* out = w.pointwiseRow + static_cast<size_t>(ox + p) * op + co;
        hn::StoreU(hn::Min(hn::Max(a0, lo), hi), d, out);
        if (NV > 1)
            hn::StoreU(hn::Min(hn::Max(a1, lo), hi), d, out + N);
        if (NV > 2)
            hn::StoreU(hn::Min(hn::Max(a2, lo), hi), d, out + 2 * N);
    };
    put(0, a00, a01, a02);
    if constexpr (P > 1) {
        put(1, a10, a11, a12);
        put(2, a20, a21, a22);
        put(3, a30, a31, a32);
    }
}

template <int P>
HWY_INLINE void pointwisePixels(const RowWork& w, int32_t ox) {
    const size_t N = hn::Lanes(D());
    const size_t op = static_cast<size_t>(w.outPadded);
    size_t co = 0;
    for (; co + 3 * N <= op; co += 3 * N)
        pointwiseTile<P, 3>(w, ox, co);
    if (co + 2 * N <= op) {
        pointwiseTile<P, 2>(w, ox, co);
    } else if (co < op) {
        pointwiseTile<P, 1>(w, ox, co);
    }
}

void pointwiseRow(const RowWork& w) {
    int32_t ox = 0;
    for (; ox + 4 <= w.shape->outW; ox += 4)
        pointwisePixels<4>(w, ox);
    for (; ox < w.shape->outW; ++ox)
        pointwisePixels<1>(w, ox);
}

// Adds the residual (its missing channels are zeros), clamps and writes the exact channels.
void finishRow(const RowWork& w, const float* residual, float* out) {
    const FusedBlockShape& s = *w.shape;
    const D d;
    const int32_t N = static_cast<int32_t>(hn::Lanes(d));
    const V lo = hn::Set(d, s.outputMin), hi = hn::Set(d, s.outputMax);
    const int32_t o = s.outChannels, r = s.residualChannels;
    const int32_t both = std::min(o, r);
    for (int32_t x = 0; x < s.outW; ++x) {
        const float* acc = w.pointwiseRow + static_cast<size_t>(x) * w.outPadded;
        const float* res = residual == nullptr ? nullptr : residual + static_cast<size_t>(x) * r;
        float* dst = out + static_cast<size_t>(x) * o;
        int32_t c = 0;
        for (; c + N <= both; c += N) {
            const V sum = hn::Add(hn::LoadU(d, acc + c), hn::LoadU(d, res + c));
            hn::StoreU(hn::Min(hn::Max(sum, lo), hi), d, dst + c);
        }
        for (; c < both; ++c)
            dst[c] = std::min(std::max(acc[c] + res[c], s.outputMin), s.outputMax);
        for (; c + N <= o; c += N)
            hn::StoreU(hn::Min(hn::Max(hn::LoadU(d, acc + c), lo), hi), d, dst + c);
        for (; c < o; ++c)
            dst[c] = std::min(std::max(acc[c], s.outputMin), s.outputMax);
    }
}

void RunImage(const RowWork& w, const float* image, const float* residual, float* out) {
    const FusedBlockShape& s = *w.shape;
    std::fill(w.ringRow, w.ringRow + s.kernelH, -1);
    const float* rows[64];
    const size_t outRow = static_cast<size_t>(s.outW) * s.outChannels;
    const size_t residualRow = static_cast<size_t>(s.outW) * s.residualChannels;
    for (int32_t oy = 0; oy < s.outH; ++oy) {
        const int32_t top = oy * s.strideH - s.padTop;
        for (int32_t ky = 0; ky < s.kernelH; ++ky)
            rows[ky] = ringRowFor(w, image, top + ky);
        depthwiseRow(w, rows);
        pointwiseRow(w);
        finishRow(w, residual == nullptr ? nullptr : residual + oy * residualRow,
                  out + oy * outRow);
    }
}

}  // namespace tflrt::fused::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace tflrt {
namespace fused {
HWY_EXPORT(RunImage);
}  // namespace fused

namespace {
int32_t roundUp(int32_t n) {
    return (n + FusedBlock::kLanes - 1) / FusedBlock::kLanes * FusedBlock::kLanes;
}
}  // namespace

FusedBlock::FusedBlock(const FusedBlockShape& shape, const float* depthwise,
                       const float* depthwiseBias, const float* pointwise,
                       const float* pointwiseBias)
    : _shape(shape) {
    const int32_t c = shape.channels, o = shape.outChannels;
    const int32_t taps = shape.kernelH * shape.kernelW;
    _channelsPadded = roundUp(c);
    _outPadded = roundUp(o);
    _paddedWidth = (shape.outW - 1) * shape.strideW + shape.kernelW;
    const size_t cp = static_cast<size_t>(_channelsPadded), op = static_cast<size_t>(_outPadded);
    _depthwise.assign(static_cast<size_t>(taps) * cp, 0.0f);
    for (int32_t t = 0; t < taps; ++t)
        std::copy_n(depthwise + static_cast<size_t>(t) * c, c, _depthwise.begin() + t * cp);
    _depthwiseBias.assign(cp, 0.0f);
    if (depthwiseBias != nullptr)
        std::copy_n(depthwiseBias, c, _depthwiseBias.begin());
    // Transposed, so that one input channel's weights for consecutive outputs are adjacent.
    _pointwise.assign(static_cast<size_t>(c) * op, 0.0f);
    for (int32_t out = 0; out < o; ++out)
        for (int32_t in = 0; in < c; ++in)
            _pointwise[in * op + out] = pointwise[static_cast<size_t>(out) * c + in];
    _pointwiseBias.assign(op, 0.0f);
    if (pointwiseBias != nullptr)
        std::copy_n(pointwiseBias, o, _pointwiseBias.begin());
    const size_t row = static_cast<size_t>(_paddedWidth) * cp;
    _ring.assign(static_cast<size_t>(shape.kernelH) * row, 0.0f);
    _zeroRow.assign(row, 0.0f);
    _depthwiseRow.assign(static_cast<size_t>(shape.outW) * cp, 0.0f);
    _pointwiseRow.assign(static_cast<size_t>(shape.outW) * op, 0.0f);
    _ringRow.assign(static_cast<size_t>(shape.kernelH), -1);
}

void FusedBlock::run(const float* in, const float* residual, float* out) {
    fused::RowWork w{
        &_shape,           _channelsPadded,       _outPadded,           _paddedWidth,
        _depthwise.data(), _depthwiseBias.data(), _pointwise.data(),    _pointwiseBias.data(),
        _ring.data(),      _depthwiseRow.data(),  _pointwiseRow.data(), _zeroRow.data(),
        _ringRow.data()};
    const FusedBlockShape& s = _shape;
    const size_t inImage = static_cast<size_t>(s.inH) * s.inW * s.channels;
    const size_t outImage = static_cast<size_t>(s.outH) * s.outW * s.outChannels;
    const size_t residualImage = static_cast<size_t>(s.outH) * s.outW * s.residualChannels;
    for (int32_t n = 0; n < s.batch; ++n) {
        HWY_DYNAMIC_DISPATCH(fused::RunImage)
        (w, in + n * inImage, residual == nullptr ? nullptr : residual + n * residualImage,
         out + n * outImage);
    }
}

}  // namespace tflrt
#endif
