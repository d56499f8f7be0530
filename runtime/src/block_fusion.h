// Finds the depthwise-separable blocks in a prepared graph and replaces each block's operators by
// one fused kernel: DEPTHWISE_CONV_2D (multiplier 1, no dilation) whose only reader is a 1 x 1
// CONV_2D (stride 1), and, when the convolution's only reader is an ADD of a tensor of the same
// shape or of a channel PAD of one, that addition with its activation; and when that tensor is a
// MAX_POOL_2D of the block's own input with the depthwise strides, the pooling too. The blocks are
// found from the operators and shapes alone, so any model built of them gains.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kernels/fused_block.h"
#include "kernels/kernel.h"

namespace tflrt {

// `kernels` in run order; `outputs` are the model's outputs, which are never fused away.
void fuseBlocks(Graph& graph, std::vector<std::unique_ptr<Kernel>>& kernels,
                const std::vector<size_t>& outputs);

// One fused block in the interpreter's run order, where the block's last operator ran: its
// inputs are the block's input and, unless it is pooled from that input, the residual.
class FusedBlockKernel : public Kernel {
public:
    FusedBlockKernel(OperatorDef def, int index, const FusedBlockShape& shape,
                     const float* depthwise, const float* depthwiseBias, const float* pointwise,
                     const float* pointwiseBias, double multiplyAdds);

    void prepare(Graph&) override {}
    void run(Graph& g, pthreadpool_t) override;
    double multiplyAdds(const Graph&) const override { return _multiplyAdds; }
    std::string label() const override;

    const FusedBlockShape& shape() const { return _block.shape(); }

private:
    FusedBlock _block;
    double _multiplyAdds;
};

}  // namespace tflrt
