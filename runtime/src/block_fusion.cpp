#include "block_fusion.h"

#include <limits>
#include <tuple>

#include "kernels/kernel_util.h"

namespace tflrt {
namespace {

// The largest kernel the row ring is built for; bigger ones stay unfused.
constexpr int32_t kMaxFusedKernel = 16;

Op opOf(const Kernel& k) {
    return static_cast<Op>(k.node.opcode);
}

const float* optionalFloats(const Graph& g, const Kernel& k, int i) {
    return hasInput(k, i) ? f32(input(g, k, i)) : nullptr;
}

// The tensor a channel-only PAD (zeros after the last axis, nothing elsewhere) pads, or -1.
int32_t channelPadSource(const Graph& g, const Kernel& pad) {
    if (opOf(pad) != Op::kPad || pad.node.inputs.size() != 2)
        return -1;
    const TfLiteTensor& in = input(g, pad, 0);
    const TfLiteTensor& paddings = input(g, pad, 1);
    if (in.dims.size() != 4 || !paddings.constant)
        return -1;
    std::vector<int64_t> values = constantInts(pad, paddings, "paddings");
    for (size_t i = 0; i + 1 < values.size(); ++i) {
        if (values[i] != 0)
            return -1;
    }
    return pad.node.inputs[0];
}

struct Candidate {
    size_t depthwise, pointwise;
    size_t add = 0, pad = 0, pool = 0;
    bool hasAdd = false, hasPad = false, hasPool = false;
};

// Whether a MAX_POOL_2D of the block's input can be read from the depthwise convolution's rows:
// the same strides, and every window inside the rows and columns that one output pixel's
// depthwise window covers. Fills the pooling fields of `shape` when it can.
bool poolFromRing(Graph& g, const Kernel& pool, int32_t blockInput, FusedBlockShape& shape) {
    if (opOf(pool) != Op::kMaxPool2D || pool.node.inputs.size() != 1 ||
        pool.node.inputs[0] != blockInput || pool.node.options.activation != Activation::kNone)
        return false;
    const OpOptions& o = pool.node.options;
    const TfLiteTensor& out = output(g, pool);
    if (out.dims.size() != 4 || out.dims[1] != shape.outH || out.dims[2] != shape.outW ||
        out.dims[3] != shape.channels || o.strideH != shape.strideH || o.strideW != shape.strideW)
        return false;
    const int32_t top = padAxis(pool, o.padding, shape.inH, o.filterH, o.strideH, 1).before;
    const int32_t left = padAxis(pool, o.padding, shape.inW, o.filterW, o.strideW, 1).before;
    if (top > shape.padTop || o.filterH - top > shape.kernelH - shape.padTop ||
        left > shape.padLeft || o.filterW - left > shape.kernelW - shape.padLeft)
        return false;
    shape.poolH = o.filterH;
    shape.poolW = o.filterW;
    shape.poolStrideH = o.strideH;
    shape.poolStrideW = o.strideW;
    shape.poolPadTop = top;
    shape.poolPadLeft = left;
    return true;
}

}  // namespace

FusedBlockKernel::FusedBlockKernel(OperatorDef def, int index, const FusedBlockShape& shape,
                                   const float* depthwise, const float* depthwiseBias,
                                   const float* pointwise, const float* pointwiseBias,
                                   double multiplyAdds)
    : Kernel(std::move(def), index),
      _block(shape, depthwise, depthwiseBias, pointwise, pointwiseBias),
      _multiplyAdds(multiplyAdds) {}

void FusedBlockKernel::run(Graph& g, pthreadpool_t) {
    const float* residual = node.inputs.size() > 1 ? f32(input(g, *this, 1)) : nullptr;
    _block.run(f32(input(g, *this, 0)), residual, f32(output(g, *this)));
}

std::string FusedBlockKernel::label() const {
    return "fused block ending in " + where();
}

void fuseBlocks(Graph& g, std::vector<std::unique_ptr<Kernel>>& kernels,
                const std::vector<size_t>& outputs) {
    std::vector<int> readers(g.tensors.size(), 0);
    std::vector<int> readerOf(g.tensors.size(), -1);
    std::vector<int> producerOf(g.tensors.size(), -1);
    for (size_t s = 0; s < kernels.size(); ++s) {
        for (int32_t in : kernels[s]->node.inputs) {
            if (in >= 0) {
                ++readers[static_cast<size_t>(in)];
                readerOf[static_cast<size_t>(in)] = static_cast<int>(s);
            }
        }
        for (int32_t out : kernels[s]->node.outputs)
            producerOf[static_cast<size_t>(out)] = static_cast<int>(s);
    }
    for (size_t i : outputs)
        readers[i] += 2;  // a model output must stay a tensor
    auto onlyReader = [&](int32_t tensor) -> int {
        return readers[static_cast<size_t>(tensor)] == 1 ? readerOf[static_cast<size_t>(tensor)]
                                                         : -1;
    };

    std::vector<bool> removed(kernels.size(), false);
    std::vector<std::unique_ptr<Kernel>> fusedAt(kernels.size());
    for (size_t s = 0; s < kernels.size(); ++s) {
        const Kernel& dw = *kernels[s];
        if (opOf(dw) != Op::kDepthwiseConv2D || dw.node.outputs.size() != 1)
            continue;
        const TfLiteTensor& in = input(g, dw, 0);
        const TfLiteTensor& dwOut = output(g, dw);
        const TfLiteTensor& dwWeights = input(g, dw, 1);
        const OpOptions& dwo = dw.node.options;
        if (in.dims.size() != 4 || dwOut.dims.size() != 4 || dwOut.dims[3] != in.dims[3] ||
            dwo.dilationH != 1 || dwo.dilationW != 1 || dwWeights.dims[1] > kMaxFusedKernel ||
            dwWeights.dims[2] > kMaxFusedKernel)
            continue;
        const int pw = onlyReader(dw.node.outputs[0]);
        if (pw < 0 || removed[static_cast<size_t>(pw)])
            continue;
        const Kernel& p = *kernels[static_cast<size_t>(pw)];
        if (opOf(p) != Op::kConv2D || p.node.outputs.size() != 1 ||
            p.node.inputs[0] != dw.node.outputs[0])
            continue;
        const TfLiteTensor& pwWeights = input(g, p, 1);
        const OpOptions& pwo = p.node.options;
        if (pwWeights.dims[1] != 1 || pwWeights.dims[2] != 1 || pwo.strideH != 1 ||
            pwo.strideW != 1)
            continue;
        const TfLiteTensor& pwOut = output(g, p);

        Candidate c{s, static_cast<size_t>(pw)};
        int32_t residual = -1;
        int32_t residualChannels = 0;
        const int add = onlyReader(p.node.outputs[0]);
        if (add >= 0 && opOf(*kernels[static_cast<size_t>(add)]) == Op::kAdd) {
            const Kernel& a = *kernels[static_cast<size_t>(add)];
            const int32_t other =
                a.node.inputs[0] == p.node.outputs[0] ? a.node.inputs[1] : a.node.inputs[0];
            const TfLiteTensor& addOut = output(g, a);
            if (other != p.node.outputs[0] && addOut.dims == pwOut.dims &&
                g.tensors[static_cast<size_t>(other)].dims == pwOut.dims &&
                !g.tensors[static_cast<size_t>(other)].constant) {
                const int padder = producerOf[static_cast<size_t>(other)];
                const int32_t padded =
                    padder >= 0 && onlyReader(other) == add
                        ? channelPadSource(g, *kernels[static_cast<size_t>(padder)])
                        : -1;
                const TfLiteTensor& o = g.tensors[static_cast<size_t>(other)];
                if (padded >= 0) {
                    const TfLiteTensor& src = g.tensors[static_cast<size_t>(padded)];
                    if (src.dims.size() == 4 && src.dims[0] == o.dims[0] &&
                        src.dims[1] == o.dims[1] && src.dims[2] == o.dims[2] &&
                        src.dims[3] <= o.dims[3]) {
                        residual = padded;
                        residualChannels = src.dims[3];
                        c.pad = static_cast<size_t>(padder);
                        c.hasPad = true;
                    }
                } else {
                    residual = other;
                    residualChannels = o.dims[3];
                }
                if (residual >= 0) {
                    c.add = static_cast<size_t>(add);
                    c.hasAdd = true;
                }
            }
        }

        FusedBlockShape shape;
        shape.batch = in.dims[0];
        shape.inH = in.dims[1];
        shape.inW = in.dims[2];
        shape.channels = in.dims[3];
        shape.kernelH = dwWeights.dims[1];
        shape.kernelW = dwWeights.dims[2];
        shape.strideH = dwo.strideH;
        shape.strideW = dwo.strideW;
        shape.padTop = padAxis(dw, dwo.padding, shape.inH, shape.kernelH, dwo.strideH, 1).before;
        shape.padLeft = padAxis(dw, dwo.padding, shape.inW, shape.kernelW, dwo.strideW, 1).before;
        shape.outH = dwOut.dims[1];
        shape.outW = dwOut.dims[2];
        shape.outChannels = pwOut.dims[3];
        shape.residualChannels = residualChannels;
        std::tie(shape.depthwiseMin, shape.depthwiseMax) = activationRange(dw, dwo.activation);
        std::tie(shape.pointwiseMin, shape.pointwiseMax) = activationRange(p, pwo.activation);
        const Kernel& last = c.hasAdd ? *kernels[c.add] : p;
        std::tie(shape.outputMin, shape.outputMax) =
            c.hasAdd ? activationRange(last, last.node.options.activation)
                     : std::pair{-std::numeric_limits<float>::infinity(),
                                 std::numeric_limits<float>::infinity()};

        // A residual that is the max pooling of the block's input (the shortcut of a strided
        // block) is pooled from the rows the kernel holds anyway, when nothing else reads it.
        if (c.hasAdd) {
            const int pooler = producerOf[static_cast<size_t>(residual)];
            const int reader = static_cast<int>(c.hasPad ? c.pad : c.add);
            if (pooler >= 0 && !removed[static_cast<size_t>(pooler)] &&
                onlyReader(residual) == reader &&
                poolFromRing(g, *kernels[static_cast<size_t>(pooler)], dw.node.inputs[0], shape)) {
                c.pool = static_cast<size_t>(pooler);
                c.hasPool = true;
            }
        }

        const double macs = dw.multiplyAdds(g) + p.multiplyAdds(g);
        OperatorDef def = last.node;
        def.inputs = {dw.node.inputs[0]};
        if (c.hasAdd && !c.hasPool)
            def.inputs.push_back(residual);
        def.outputs = {last.node.outputs[0]};
        // The fused kernel runs where the block's last operator ran: everything it reads exists
        // by then, and its intermediate tensors are never written.
        const size_t at = c.hasAdd ? c.add : c.pointwise;
        fusedAt[at] = std::make_unique<FusedBlockKernel>(
            std::move(def), last.index, shape, f32(dwWeights), optionalFloats(g, dw, 2),
            f32(pwWeights), optionalFloats(g, p, 2), macs);
        removed[c.depthwise] = removed[c.pointwise] = true;
        if (c.hasAdd)
            removed[c.add] = true;
        if (c.hasPad)
            removed[c.pad] = true;
        if (c.hasPool)
            removed[c.pool] = true;
    }

    std::vector<std::unique_ptr<Kernel>> kept;
    for (size_t s = 0; s < kernels.size(); ++s) {
        if (fusedAt[s] != nullptr)
            kept.push_back(std::move(fusedAt[s]));
        else if (!removed[s])
            kept.push_back(std::move(kernels[s]));
    }
    kernels = std::move(kept);
}

}  // namespace tflrt
