// One block of a depthwise-separable network evaluated row by row: a depthwise convolution
// (multiplier 1), a pointwise 1 x 1 convolution on its output and, when the block has one, the
// addition of a residual tensor whose channels may be fewer than the block's (the missing ones are
// the zeros of a channel padding). Each output row is computed from a few padded input rows held
// in a small ring, so the two intermediate tensors never reach memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tflrt {

struct FusedBlockShape {
    int32_t batch = 0;
    int32_t inH = 0, inW = 0, channels = 0;
    int32_t kernelH = 0, kernelW = 0, strideH = 1, strideW = 1, padTop = 0, padLeft = 0;
    int32_t outH = 0, outW = 0, outChannels = 0;
    int32_t residualChannels = 0;  // 0: no addition
    // A residual that is the max pooling of the block's own input (poolH > 0), read from the
    // rows the depthwise convolution holds: window, stride and the padding before each axis.
    int32_t poolH = 0, poolW = 0, poolStrideH = 1, poolStrideW = 1, poolPadTop = 0, poolPadLeft = 0;
    float depthwiseMin = 0, depthwiseMax = 0;
    float pointwiseMin = 0, pointwiseMax = 0;
    float outputMin = 0, outputMax = 0;
};

// The block's weights in the layout the row kernels read, and their scratch rows.
class FusedBlock {
public:
    // depthwise: [KH, KW, C]; pointwise: [O, C]; biases may be null.
    FusedBlock(const FusedBlockShape& shape, const float* depthwise, const float* depthwiseBias,
               const float* pointwise, const float* pointwiseBias);

    // in: [N, inH, inW, C]; residual: [N, outH, outW, residualChannels] or null (and null when
    // the residual is pooled from `in`); out: [N, outH, outW, O]. Reads and writes nothing
    // outside these extents.
    void run(const float* in, const float* residual, float* out);

    const FusedBlockShape& shape() const { return _shape; }
    // Floats the channel rows are padded to. On every target that is a whole number of the
    // row kernels' vectors of up to eight floats (one on the scalar target, four with SSE4 and
    // NEON, eight with AVX2 and AVX-512); where whole vectors hold sixteen, half of one.
    static constexpr int32_t kLanes = 8;
    // The largest kernel height and width the row kernels take: they hold a pointer to each
    // input row under the kernel. Larger depthwise kernels stay unfused.
    static constexpr int32_t kMaxKernel = 16;

private:
    FusedBlockShape _shape;
    int32_t _channelsPadded = 0, _outPadded = 0, _paddedWidth = 0;
    std::vector<float> _depthwise, _depthwiseBias, _pointwise, _pointwiseBias;
    std::vector<float> _pointwisePairs, _pointwisePairBias;
    std::vector<float> _ring, _zeroRow, _depthwiseRow, _pointwiseRow, _pooledRow;
    std::vector<int32_t> _ringRow;
};

}  // namespace tflrt
