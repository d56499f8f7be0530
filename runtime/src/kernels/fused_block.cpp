// The row kernels of a fused block, compiled once per instruction set by Highway's foreach_target
// and picked at run time. Channel rows are padded to eight floats and read as whole vectors (up to
// sixteen floats) and, for what is left, vectors of eight: the blocks' channel counts (24, 48, 96
// and the like) then leave no lane idle on any target.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "kernels/fused_block.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "error.h"
#include "kernels/fused_block.h"

#ifndef TFLRT_FUSED_BLOCK_SHARED
#define TFLRT_FUSED_BLOCK_SHARED
namespace tflrt::fused {

// What one image's rows need, in the layouts FusedBlock prepared.
struct RowWork {
    const FusedBlockShape* shape;
    int32_t channelsPadded, outPadded, paddedWidth;
    const float *depthwise, *depthwiseBias, *pointwise, *pointwiseBias;
    // The last eight output channels' weights, each input channel's row twice, and their bias
    // twice: for two pixels in one vector of sixteen (null when the channels fill whole
    // vectors of sixteen).
    const float *pointwisePairs, *pointwisePairBias;
    float *ring, *depthwiseRow, *pointwiseRow, *pooledRow;
    // When not null, the pointwise row is finished where it is computed: the output row of
    // O floats a pixel (O a multiple of eight), and the residual row of as many or null.
    float* finishedRow;
    const float* finishingResidual;
    const float* zeroRow;
    int32_t* ringRow;
};

}  // namespace tflrt::fused
#endif

HWY_BEFORE_NAMESPACE();
namespace tflrt::fused::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Whole vectors of up to sixteen floats, and vectors of eight for the rest of a channel row
// (rows are padded to eight floats): 24 channels are one vector of sixteen and one of eight with
// AVX-512, three of eight with AVX2, six of four with NEON.
using D = hn::CappedTag<float, 16>;
using DH = hn::CappedTag<float, FusedBlock::kLanes>;
using V = hn::Vec<D>;

// Calls chunk(tag, c) for each vector of `count` floats: whole vectors, then vectors of eight;
// returns where the floats that fill no vector of eight begin.
template <class Chunk>
HWY_INLINE int32_t forEachChunk(int32_t count, const Chunk& chunk) {
    const D d;
    const DH dh;
    const int32_t n = static_cast<int32_t>(hn::Lanes(d));
    const int32_t nh = static_cast<int32_t>(hn::Lanes(dh));
    int32_t c = 0;
    for (; c + n <= count; c += n)
        chunk(d, c);
    for (; c + nh <= count; c += nh)
        chunk(dh, c);
    return c;
}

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
        if (s.channels == w.channelsPadded) {
            std::memcpy(dst, src, sizeof(float) * static_cast<size_t>(columns) * s.channels);
            return row;
        }
        for (int32_t x = 0; x < columns; ++x) {
            const float* from = src + static_cast<size_t>(x) * s.channels;
            float* to = dst + static_cast<size_t>(x) * w.channelsPadded;
            int32_t c = forEachChunk(s.channels, [&](auto dv, int32_t at) {
                hn::StoreU(hn::LoadU(dv, from + at), dv, to + at);
            });
            for (; c < s.channels; ++c)
                to[c] = from[c];
        }
    }
    return row;
}

#if HWY_TARGET == HWY_SCALAR
// One lane: no two pixels ever share a vector, and these are never called.
HWY_INLINE V joinHalves(V, V lower) {
    return lower;
}
template <class Store>
HWY_INLINE void forHalves(V, const Store&) {}
#else
// The upper half of `upper` above the lower half of `lower`.
HWY_INLINE V joinHalves(V upper, V lower) {
    return hn::ConcatUpperLower(D(), upper, lower);
}
// store(tag, half, 0) with the lower half of `v`, then store(tag, half, 1) with the upper.
template <class Store>
HWY_INLINE void forHalves(V v, const Store& store) {
    const hn::Half<D> dh;
    store(dh, hn::LowerHalf(dh, v), 0);
    store(dh, hn::UpperHalf(dh, v), 1);
}
#endif

// One vector of channels starting at `c` for the whole output row. Four pixels at a time, so
// that four independent sums hide the latency of the multiply-adds. KH, KW and SW are the
// kernel's size and horizontal stride when known at compile time (the loops then unroll), or 0
// for any. With stride 1 each row's inputs are loaded once into registers and slid past the
// taps, instead of once for every tap.
template <int KH, int KW, int SW, class DV>
HWY_INLINE void depthwiseChunk(DV d, const RowWork& w, const float* const* rows, size_t c) {
    using VV = hn::Vec<DV>;
    const FusedBlockShape& s = *w.shape;
    const size_t cp = static_cast<size_t>(w.channelsPadded);
    const int32_t kh = KH > 0 ? KH : s.kernelH;
    const int32_t kw = KW > 0 ? KW : s.kernelW;
    const size_t step = static_cast<size_t>(SW > 0 ? SW : s.strideW) * cp;
    const VV lo = hn::Set(d, s.depthwiseMin), hi = hn::Set(d, s.depthwiseMax);
    const VV bias = hn::LoadU(d, w.depthwiseBias + c);
    float* outRow = w.depthwiseRow + c;
    int32_t ox = 0;
    for (; ox + 4 <= s.outW; ox += 4) {
        VV a0 = bias, a1 = bias, a2 = bias, a3 = bias;
        const float* tap = w.depthwise + c;
        const size_t column = static_cast<size_t>(ox) * step + c;
        for (int32_t ky = 0; ky < kh; ++ky) {
            const float* in = rows[ky] + column;
            if constexpr (SW == 1 && KW > 0) {
                VV x[KW + 3];
                for (int j = 0; j < KW + 3; ++j)
                    x[j] = hn::LoadU(d, in + j * cp);
                for (int kx = 0; kx < KW; ++kx, tap += cp) {
                    const VV t = hn::LoadU(d, tap);
                    a0 = hn::MulAdd(x[kx], t, a0);
                    a1 = hn::MulAdd(x[kx + 1], t, a1);
                    a2 = hn::MulAdd(x[kx + 2], t, a2);
                    a3 = hn::MulAdd(x[kx + 3], t, a3);
                }
            } else {
                for (int32_t kx = 0; kx < kw; ++kx, tap += cp, in += cp) {
                    const VV t = hn::LoadU(d, tap);
                    a0 = hn::MulAdd(hn::LoadU(d, in), t, a0);
                    a1 = hn::MulAdd(hn::LoadU(d, in + step), t, a1);
                    a2 = hn::MulAdd(hn::LoadU(d, in + 2 * step), t, a2);
                    a3 = hn::MulAdd(hn::LoadU(d, in + 3 * step), t, a3);
                }
            }
        }
        float* out = outRow + static_cast<size_t>(ox) * cp;
        hn::StoreU(hn::Min(hn::Max(a0, lo), hi), d, out);
        hn::StoreU(hn::Min(hn::Max(a1, lo), hi), d, out + cp);
        hn::StoreU(hn::Min(hn::Max(a2, lo), hi), d, out + 2 * cp);
        hn::StoreU(hn::Min(hn::Max(a3, lo), hi), d, out + 3 * cp);
    }
    for (; ox < s.outW; ++ox) {
        VV a0 = bias;
        const float* tap = w.depthwise + c;
        const size_t column = static_cast<size_t>(ox) * step + c;
        for (int32_t ky = 0; ky < kh; ++ky) {
            const float* in = rows[ky] + column;
            for (int32_t kx = 0; kx < kw; ++kx, tap += cp, in += cp)
                a0 = hn::MulAdd(hn::LoadU(d, in), hn::LoadU(d, tap), a0);
        }
        hn::StoreU(hn::Min(hn::Max(a0, lo), hi), d, outRow + static_cast<size_t>(ox) * cp);
    }
}

template <int KH, int KW, int SW>
void depthwiseRowOf(const RowWork& w, const float* const* rows) {
    forEachChunk(w.channelsPadded, [&](auto dv, int32_t c) {
        depthwiseChunk<KH, KW, SW>(dv, w, rows, static_cast<size_t>(c));
    });
}

void depthwiseRow(const RowWork& w, const float* const* rows) {
    const FusedBlockShape& s = *w.shape;
    const bool square3 = s.kernelH == 3 && s.kernelW == 3;
    const bool square5 = s.kernelH == 5 && s.kernelW == 5;
    if (square5 && s.strideW == 1) {
        depthwiseRowOf<5, 5, 1>(w, rows);
    } else if (square5) {
        depthwiseRowOf<5, 5, 0>(w, rows);
    } else if (square3 && s.strideW == 1) {
        depthwiseRowOf<3, 3, 1>(w, rows);
    } else if (square3) {
        depthwiseRowOf<3, 3, 0>(w, rows);
    } else {
        depthwiseRowOf<0, 0, 0>(w, rows);
    }
}

// P pixels (1 or 4) by NV whole vectors (0 to 3) and, with HALF, one vector of eight of output
// channels starting at `co`. The accumulators are named one by one so that every compiler keeps
// them in registers. Where whole vectors have sixteen lanes, the vectors of eight of two
// neighbouring pixels share one: its halves take the two pixels' inputs, against the rest of
// each weight row twice over.
template <int P, int NV, bool HALF>
HWY_INLINE void pointwiseTile(const RowWork& w, int32_t ox, size_t co) {
    const FusedBlockShape& s = *w.shape;
    const D d;
    const DH dh;
    using VH = hn::Vec<DH>;
    constexpr bool kPaired = HALF && P == 4 && hn::MaxLanes(D()) == 2 * hn::MaxLanes(DH());
    const size_t N = hn::Lanes(d);
    const size_t cp = static_cast<size_t>(w.channelsPadded);
    const size_t op = static_cast<size_t>(w.outPadded);
    const size_t ch = co + NV * N;  // where the vector of eight starts
    V b0 = hn::Zero(d), b1 = b0, b2 = b0;
    if constexpr (NV > 0)
        b0 = hn::LoadU(d, w.pointwiseBias + co);
    if constexpr (NV > 1)
        b1 = hn::LoadU(d, w.pointwiseBias + co + N);
    if constexpr (NV > 2)
        b2 = hn::LoadU(d, w.pointwiseBias + co + 2 * N);
    const VH bh = HALF ? hn::LoadU(dh, w.pointwiseBias + ch) : hn::Zero(dh);
    V a00 = b0, a01 = b1, a02 = b2;
    V a10 = b0, a11 = b1, a12 = b2;
    V a20 = b0, a21 = b1, a22 = b2;
    V a30 = b0, a31 = b1, a32 = b2;
    VH h0 = bh, h1 = bh, h2 = bh, h3 = bh;
    V pair01 = hn::Zero(d), pair23 = pair01;
    if constexpr (kPaired) {
        pair01 = hn::LoadU(d, w.pointwisePairBias);
        pair23 = pair01;
    }
    const float* in = w.depthwiseRow + static_cast<size_t>(ox) * cp;
    const float* weights = w.pointwise + co;
    for (int32_t ci = 0; ci < s.channels; ++ci, weights += op) {
        const auto step = [&](const float* x, V& s0, V& s1, V& s2, VH& sh) {
            const V xv = hn::Set(d, *x);
            if constexpr (NV > 0)
                s0 = hn::MulAdd(xv, hn::LoadU(d, weights), s0);
            if constexpr (NV > 1)
                s1 = hn::MulAdd(xv, hn::LoadU(d, weights + N), s1);
            if constexpr (NV > 2)
                s2 = hn::MulAdd(xv, hn::LoadU(d, weights + 2 * N), s2);
            if constexpr (HALF && !kPaired)
                sh = hn::MulAdd(hn::Set(dh, *x), hn::LoadU(dh, weights + NV * N), sh);
            return xv;
        };
        const V x0 = step(in + ci, a00, a01, a02, h0);
        if constexpr (P > 1) {
            const V x1 = step(in + cp + ci, a10, a11, a12, h1);
            const V x2 = step(in + 2 * cp + ci, a20, a21, a22, h2);
            const V x3 = step(in + 3 * cp + ci, a30, a31, a32, h3);
            if constexpr (kPaired) {
                const V wp = hn::LoadU(
                    d, w.pointwisePairs + static_cast<size_t>(ci) * 2 * FusedBlock::kLanes);
                pair01 = hn::MulAdd(joinHalves(x1, x0), wp, pair01);
                pair23 = hn::MulAdd(joinHalves(x3, x2), wp, pair23);
            }
        }
    }
    // Clamps and stores the floats of pixel ox + p from channel `at` on: into the pointwise row,
    // or, where the row is finished here, with the residual added and clamped again, into the
    // output row.
    const auto store = [&](auto dv, auto v, int p, size_t at) {
        v = hn::Min(hn::Max(v, hn::Set(dv, s.pointwiseMin)), hn::Set(dv, s.pointwiseMax));
        const size_t i = static_cast<size_t>(ox + p) * op + at;
        if (w.finishedRow == nullptr) {
            hn::StoreU(v, dv, w.pointwiseRow + i);
            return;
        }
        if (w.finishingResidual != nullptr)
            v = hn::Add(v, hn::LoadU(dv, w.finishingResidual + i));
        v = hn::Min(hn::Max(v, hn::Set(dv, s.outputMin)), hn::Set(dv, s.outputMax));
        hn::StoreU(v, dv, w.finishedRow + i);
    };
    const auto put = [&](int p, V a0, V a1, V a2, VH ah) {
        if (NV > 0)
            store(d, a0, p, co);
        if (NV > 1)
            store(d, a1, p, co + N);
        if (NV > 2)
            store(d, a2, p, co + 2 * N);
        if (HALF && !kPaired)
            store(dh, ah, p, ch);
    };
    put(0, a00, a01, a02, h0);
    if constexpr (P > 1) {
        put(1, a10, a11, a12, h1);
        put(2, a20, a21, a22, h2);
        put(3, a30, a31, a32, h3);
    }
    if constexpr (kPaired) {
        forHalves(pair01, [&](auto dv, auto v, int half) { store(dv, v, half, ch); });
        forHalves(pair23, [&](auto dv, auto v, int half) { store(dv, v, 2 + half, ch); });
    }
}

template <int P>
HWY_INLINE void pointwisePixels(const RowWork& w, int32_t ox) {
    const size_t N = hn::Lanes(D());
    const size_t NH = hn::Lanes(DH());
    const size_t op = static_cast<size_t>(w.outPadded);
    size_t co = 0;
    for (; co + 3 * N <= op; co += 3 * N)
        pointwiseTile<P, 3, false>(w, ox, co);
    // The rest is fewer than three whole vectors, and vectors of eight only where the whole
    // ones have sixteen lanes: then at most one.
    const size_t rest = op - co;
    const auto tile = [&](auto whole) {
        constexpr int kWhole = decltype(whole)::value;
        if (rest - kWhole * N >= NH && NH < N) {
            pointwiseTile<P, kWhole, true>(w, ox, co);
        } else if constexpr (kWhole > 0) {
            pointwiseTile<P, kWhole, false>(w, ox, co);
        }
    };
    if (rest >= 2 * N) {
        tile(std::integral_constant<int, 2>());
    } else if (rest >= N) {
        tile(std::integral_constant<int, 1>());
    } else if (rest > 0) {
        tile(std::integral_constant<int, 0>());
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
    const int32_t o = s.outChannels, r = s.residualChannels;
    const int32_t both = std::min(o, r);
    for (int32_t x = 0; x < s.outW; ++x) {
        const float* acc = w.pointwiseRow + static_cast<size_t>(x) * w.outPadded;
        const float* res = residual == nullptr ? nullptr : residual + static_cast<size_t>(x) * r;
        float* dst = out + static_cast<size_t>(x) * o;
        int32_t c = 0;
        if (res != nullptr) {
            c = forEachChunk(both, [&](auto dv, int32_t at) {
                const auto sum = hn::Add(hn::LoadU(dv, acc + at), hn::LoadU(dv, res + at));
                hn::StoreU(
                    hn::Min(hn::Max(sum, hn::Set(dv, s.outputMin)), hn::Set(dv, s.outputMax)), dv,
                    dst + at);
            });
            for (; c < both; ++c)
                dst[c] = std::min(std::max(acc[c] + res[c], s.outputMin), s.outputMax);
        }
        const int32_t from = c;
        c = from + forEachChunk(o - from, [&](auto dv, int32_t at) {
                const auto v = hn::LoadU(dv, acc + from + at);
                hn::StoreU(hn::Min(hn::Max(v, hn::Set(dv, s.outputMin)), hn::Set(dv, s.outputMax)),
                           dv, dst + from + at);
            });
        for (; c < o; ++c)
            dst[c] = std::min(std::max(acc[c], s.outputMin), s.outputMax);
    }
}

// The max pooling of the block's input for output row `oy`, from the ring rows that start at
// input row `top`: C floats a pixel, as a residual tensor's row. Cells outside the image are
// left out, as the pooling operator leaves them out.
void poolRow(const RowWork& w, const float* const* rows, int32_t top, int32_t oy) {
    const FusedBlockShape& s = *w.shape;
    const int32_t c = s.channels;
    const size_t cp = static_cast<size_t>(w.channelsPadded);
    const int32_t y0 = std::max(0, oy * s.poolStrideH - s.poolPadTop);
    const int32_t y1 = std::min(s.inH, oy * s.poolStrideH - s.poolPadTop + s.poolH);
    for (int32_t ox = 0; ox < s.outW; ++ox) {
        const int32_t x0 = std::max(0, ox * s.poolStrideW - s.poolPadLeft);
        const int32_t x1 = std::min(s.inW, ox * s.poolStrideW - s.poolPadLeft + s.poolW);
        float* dst = w.pooledRow + static_cast<size_t>(ox) * c;
        const auto cell = [&](int32_t iy, int32_t ix) {
            return rows[iy - top] + static_cast<size_t>(ix + s.padLeft) * cp;
        };
        // The window's maximum stays in a register for each vector of channels.
        int32_t k = forEachChunk(c, [&](auto dv, int32_t at) {
            auto m = hn::Set(dv, -std::numeric_limits<float>::infinity());
            for (int32_t iy = y0; iy < y1; ++iy)
                for (int32_t ix = x0; ix < x1; ++ix)
                    m = hn::Max(m, hn::LoadU(dv, cell(iy, ix) + at));
            hn::StoreU(m, dv, dst + at);
        });
        for (; k < c; ++k) {
            float m = -std::numeric_limits<float>::infinity();
            for (int32_t iy = y0; iy < y1; ++iy)
                for (int32_t ix = x0; ix < x1; ++ix)
                    m = std::max(m, cell(iy, ix)[k]);
            dst[k] = m;
        }
    }
}

void RunImage(const RowWork& work, const float* image, const float* residual, float* out) {
    RowWork w = work;
    const FusedBlockShape& s = *w.shape;
    std::fill(w.ringRow, w.ringRow + s.kernelH, -1);
    const float* rows[FusedBlock::kMaxKernel];
    const size_t outRow = static_cast<size_t>(s.outW) * s.outChannels;
    const size_t residualRow = static_cast<size_t>(s.outW) * s.residualChannels;
    const bool hasResidual = s.poolH > 0 || residual != nullptr;
    // Rows without padding lanes, with no residual or one of the same channels, are finished by
    // the pointwise convolution itself.
    const bool finishInPlace =
        s.outChannels == w.outPadded && (!hasResidual || s.residualChannels == s.outChannels);
    for (int32_t oy = 0; oy < s.outH; ++oy) {
        const int32_t top = oy * s.strideH - s.padTop;
        for (int32_t ky = 0; ky < s.kernelH; ++ky)
            rows[ky] = ringRowFor(w, image, top + ky);
        const float* residualOfRow = nullptr;
        if (s.poolH > 0) {
            poolRow(w, rows, top, oy);
            residualOfRow = w.pooledRow;
        } else if (residual != nullptr) {
            residualOfRow = residual + oy * residualRow;
        }
        depthwiseRow(w, rows);
        if (finishInPlace) {
            w.finishedRow = out + oy * outRow;
            w.finishingResidual = residualOfRow;
            pointwiseRow(w);
        } else {
            pointwiseRow(w);
            finishRow(w, residualOfRow, out + oy * outRow);
        }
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
    check(shape.kernelH <= kMaxKernel && shape.kernelW <= kMaxKernel,
          "a fused block's kernel of " + std::to_string(shape.kernelH) + " x " +
              std::to_string(shape.kernelW) + " exceeds the " + std::to_string(kMaxKernel) + " x " +
              std::to_string(kMaxKernel) + " its row kernels take");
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
    if (op % (2 * kLanes) != 0) {
        const size_t last = op - kLanes;
        _pointwisePairs.assign(static_cast<size_t>(c) * 2 * kLanes, 0.0f);
        for (int32_t in = 0; in < c; ++in)
            for (size_t twice = 0; twice < 2; ++twice)
                std::copy_n(_pointwise.begin() + in * op + last, kLanes,
                            _pointwisePairs.begin() + (2 * in + twice) * kLanes);
        _pointwisePairBias.assign(2 * kLanes, 0.0f);
        for (size_t twice = 0; twice < 2; ++twice)
            std::copy_n(_pointwiseBias.begin() + last, kLanes,
                        _pointwisePairBias.begin() + twice * kLanes);
    }
    const size_t row = static_cast<size_t>(_paddedWidth) * cp;
    _ring.assign(static_cast<size_t>(shape.kernelH) * row, 0.0f);
    _zeroRow.assign(row, 0.0f);
    _depthwiseRow.assign(static_cast<size_t>(shape.outW) * cp, 0.0f);
    _pointwiseRow.assign(static_cast<size_t>(shape.outW) * op, 0.0f);
    _ringRow.assign(static_cast<size_t>(shape.kernelH), -1);
    if (shape.poolH > 0)
        _pooledRow.assign(static_cast<size_t>(shape.outW) * c, 0.0f);
}

void FusedBlock::run(const float* in, const float* residual, float* out) {
    fused::RowWork w{&_shape,
                     _channelsPadded,
                     _outPadded,
                     _paddedWidth,
                     _depthwise.data(),
                     _depthwiseBias.data(),
                     _pointwise.data(),
                     _pointwiseBias.data(),
                     _pointwisePairs.empty() ? nullptr : _pointwisePairs.data(),
                     _pointwisePairBias.empty() ? nullptr : _pointwisePairBias.data(),
                     _ring.data(),
                     _depthwiseRow.data(),
                     _pointwiseRow.data(),
                     _pooledRow.data(),
                     nullptr,
                     nullptr,
                     _zeroRow.data(),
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
