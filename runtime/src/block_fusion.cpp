#include "block_fusion.h"

#include <limits>
#include <optional>
#include <tuple>

#include "kernels/kernel_util.h"

namespace tflrt {
namespace {

Op opOf(const Kernel& k) {
    return static_cast<Op>(k.node.opcode);
}

const float* optionalFloats(const Graph& g, const Kernel& k, int i) {
    return hasInput(k, i) ? f32(input(g, k, i)) : nullptr;
}

// Who writes each tensor and, when one operator alone reads it, which one. A model output counts
// as read twice over: it must stay a tensor, so nothing that writes it is fused away.
class DataFlow {
public:
    DataFlow(size_t tensors, const std::vector<std::unique_ptr<Kernel>>& kernels,
             const std::vector<size_t>& outputs)
        : _readers(tensors, 0), _readerOf(tensors, -1), _producerOf(tensors, -1) {
        for (size_t s = 0; s < kernels.size(); ++s) {
            for (int32_t in : kernels[s]->node.inputs) {
                if (in >= 0) {
                    ++_readers[static_cast<size_t>(in)];
                    _readerOf[static_cast<size_t>(in)] = static_cast<int>(s);
                }
            }
            for (int32_t out : kernels[s]->node.outputs)
                _producerOf[static_cast<size_t>(out)] = static_cast<int>(s);
        }
        for (size_t i : outputs)
            _readers[i] += 2;
    }

    int producer(int32_t tensor) const { return _producerOf[static_cast<size_t>(tensor)]; }
    // The one operator that reads `tensor`, or -1.
    int onlyReader(int32_t tensor) const {
        const auto t = static_cast<size_t>(tensor);
        return _readers[t] == 1 ? _readerOf[t] : -1;
    }

private:
    std::vector<int> _readers, _readerOf, _producerOf;
};

// A depthwise convolution the row kernels compute: multiplier 1, no dilation, a kernel the row
// ring holds.
bool isFusableDepthwise(const Graph& g, const Kernel& dw) {
    if (opOf(dw) != Op::kDepthwiseConv2D || dw.node.outputs.size() != 1)
        return false;
    const TfLiteTensor& in = input(g, dw, 0);
    const TfLiteTensor& out = g.tensors[static_cast<size_t>(dw.node.outputs[0])];
    const TfLiteTensor& weights = input(g, dw, 1);
    const OpOptions& o = dw.node.options;
    return in.dims.size() == 4 && out.dims.size() == 4 && out.dims[3] == in.dims[3] &&
           o.dilationH == 1 && o.dilationW == 1 && weights.dims[1] <= FusedBlock::kMaxKernel &&
           weights.dims[2] <= FusedBlock::kMaxKernel;
}

// A 1 x 1 convolution with stride 1 of the depthwise convolution's output.
bool isPointwiseOf(const Graph& g, const Kernel& p, const Kernel& dw) {
    if (opOf(p) != Op::kConv2D || p.node.outputs.size() != 1 ||
        p.node.inputs[0] != dw.node.outputs[0])
        return false;
    const TfLiteTensor& weights = input(g, p, 1);
    return weights.dims[1] == 1 && weights.dims[2] == 1 && p.node.options.strideH == 1 &&
           p.node.options.strideW == 1;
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

// The shape of the block of `dw` and `pw`, with `add` (or null) as its last operator, before any
// pooling of its residual is known.
FusedBlockShape blockShape(Graph& g, const Kernel& dw, const Kernel& pw, const Kernel* add,
                           int32_t residualChannels) {
    const TfLiteTensor& in = input(g, dw, 0);
    const TfLiteTensor& weights = input(g, dw, 1);
    const TfLiteTensor& dwOut = output(g, dw);
    const OpOptions& o = dw.node.options;
    FusedBlockShape shape;
    shape.batch = in.dims[0];
    shape.inH = in.dims[1];
    shape.inW = in.dims[2];
    shape.channels = in.dims[3];
    shape.kernelH = weights.dims[1];
    shape.kernelW = weights.dims[2];
    shape.strideH = o.strideH;
    shape.strideW = o.strideW;
    shape.padTop = padAxis(dw, o.padding, shape.inH, shape.kernelH, o.strideH, 1).before;
    shape.padLeft = padAxis(dw, o.padding, shape.inW, shape.kernelW, o.strideW, 1).before;
    shape.outH = dwOut.dims[1];
    shape.outW = dwOut.dims[2];
    shape.outChannels = output(g, pw).dims[3];
    shape.residualChannels = residualChannels;
    std::tie(shape.depthwiseMin, shape.depthwiseMax) = activationRange(dw, o.activation);
    std::tie(shape.pointwiseMin, shape.pointwiseMax) =
        activationRange(pw, pw.node.options.activation);
    std::tie(shape.outputMin, shape.outputMax) =
        add != nullptr ? activationRange(*add, add->node.options.activation)
                       : std::pair{-std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::infinity()};
    return shape;
}

// One block's operators by their place in the run order, the tensor its addition reads (the one
// a channel PAD pads, when that PAD is the block's) and the block's shape.
struct Block {
    size_t depthwise = 0, pointwise = 0;
    std::optional<size_t> add, pad, pool;
    int32_t residual = -1;
    int32_t residualChannels = 0;
    FusedBlockShape shape;

    // The fused kernel runs where the block's last operator ran: everything it reads exists by
    // then, and its intermediate tensors are never written.
    size_t last() const { return add.value_or(pointwise); }
};

// Finds the blocks one by one; an operator that one block takes is no other's.
class BlockFinder {
public:
    BlockFinder(Graph& g, const std::vector<std::unique_ptr<Kernel>>& kernels,
                const std::vector<size_t>& outputs)
        : _g(g),
          _kernels(kernels),
          _flow(g.tensors.size(), kernels, outputs),
          _taken(kernels.size(), false) {}

    // The block that the depthwise convolution at `s` starts, if it starts one.
    std::optional<Block> blockAt(size_t s) const {
        const Kernel& dw = kernel(s);
        if (!isFusableDepthwise(_g, dw))
            return std::nullopt;
        const int pw = _flow.onlyReader(dw.node.outputs[0]);
        if (pw < 0 || _taken[static_cast<size_t>(pw)] ||
            !isPointwiseOf(_g, kernel(static_cast<size_t>(pw)), dw))
            return std::nullopt;
        Block block;
        block.depthwise = s;
        block.pointwise = static_cast<size_t>(pw);
        findResidual(block);
        block.shape = blockShape(_g, dw, kernel(block.pointwise),
                                 block.add ? &kernel(*block.add) : nullptr, block.residualChannels);
        if (block.add)
            findPooledResidual(block);
        return block;
    }

    std::unique_ptr<Kernel> fusedKernel(const Block& block) const {
        const Kernel& dw = kernel(block.depthwise);
        const Kernel& pw = kernel(block.pointwise);
        const Kernel& last = kernel(block.last());
        OperatorDef def = last.node;
        def.inputs = {dw.node.inputs[0]};
        if (block.add && !block.pool)
            def.inputs.push_back(block.residual);
        def.outputs = {last.node.outputs[0]};
        return std::make_unique<FusedBlockKernel>(std::move(def), last.index, block.shape,
                                                  f32(input(_g, dw, 1)), optionalFloats(_g, dw, 2),
                                                  f32(input(_g, pw, 1)), optionalFloats(_g, pw, 2),
                                                  dw.multiplyAdds(_g) + pw.multiplyAdds(_g));
    }

    void take(const Block& block) {
        _taken[block.depthwise] = _taken[block.pointwise] = true;
        for (const std::optional<size_t>& s : {block.add, block.pad, block.pool}) {
            if (s)
                _taken[*s] = true;
        }
    }

    bool taken(size_t s) const { return _taken[s]; }

private:
    const Kernel& kernel(size_t s) const { return *_kernels[s]; }
    const TfLiteTensor& tensor(int32_t t) const { return _g.tensors[static_cast<size_t>(t)]; }

    // The ADD that alone reads the pointwise output, when no other block took it, with what it
    // adds: a tensor of that output's shape that is no constant, or, when a channel PAD alone
    // feeds the addition, the tensor that PAD pads (the PAD then joins the block).
    void findResidual(Block& block) const {
        const int32_t sum = kernel(block.pointwise).node.outputs[0];
        const int add = _flow.onlyReader(sum);
        if (add < 0 || _taken[static_cast<size_t>(add)] ||
            opOf(kernel(static_cast<size_t>(add))) != Op::kAdd)
            return;
        const Kernel& a = kernel(static_cast<size_t>(add));
        const int32_t other = a.node.inputs[0] == sum ? a.node.inputs[1] : a.node.inputs[0];
        const std::vector<int32_t>& dims = tensor(sum).dims;
        if (other == sum || output(_g, a).dims != dims || tensor(other).dims != dims ||
            tensor(other).constant)
            return;
        const int padder = _flow.producer(other);
        const int32_t padded = padder >= 0 && _flow.onlyReader(other) == add
                                   ? channelPadSource(_g, kernel(static_cast<size_t>(padder)))
                                   : -1;
        if (padded < 0) {
            block.residual = other;
            block.residualChannels = dims[3];
        } else {
            const std::vector<int32_t>& source = tensor(padded).dims;
            if (source.size() != 4 || source[0] != dims[0] || source[1] != dims[1] ||
                source[2] != dims[2] || source[3] > dims[3])
                return;
            block.residual = padded;
            block.residualChannels = source[3];
            block.pad = static_cast<size_t>(padder);
        }
        block.add = static_cast<size_t>(add);
    }

    // A residual that is the max pooling of the block's input (the shortcut of a strided block)
    // is pooled from the rows the kernel holds anyway, when nothing else reads it.
    void findPooledResidual(Block& block) const {
        const int pooler = _flow.producer(block.residual);
        const auto reader = static_cast<int>(block.pad.value_or(*block.add));
        if (pooler >= 0 && !_taken[static_cast<size_t>(pooler)] &&
            _flow.onlyReader(block.residual) == reader &&
            poolFromRing(_g, kernel(static_cast<size_t>(pooler)),
                         kernel(block.depthwise).node.inputs[0], block.shape))
            block.pool = static_cast<size_t>(pooler);
    }

    Graph& _g;
    const std::vector<std::unique_ptr<Kernel>>& _kernels;
    DataFlow _flow;
    std::vector<bool> _taken;
};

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
    BlockFinder finder(g, kernels, outputs);
    std::vector<std::unique_ptr<Kernel>> fusedAt(kernels.size());
    for (size_t s = 0; s < kernels.size(); ++s) {
        if (const std::optional<Block> block = finder.blockAt(s)) {
            fusedAt[block->last()] = finder.fusedKernel(*block);
            finder.take(*block);
        }
    }
    std::vector<std::unique_ptr<Kernel>> kept;
    for (size_t s = 0; s < kernels.size(); ++s) {
        if (fusedAt[s] != nullptr)
            kept.push_back(std::move(fusedAt[s]));
        else if (!finder.taken(s))
            kept.push_back(std::move(kernels[s]));
    }
    kernels = std::move(kept);
}

}  // namespace tflrt
