/*
 * Builds an XNNPACK subgraph that mirrors a float model and runs it with XNNPACK's own runtime as
 * a reference. The constructor first collects float constants: float32 buffers are copied, and
 * float16 DEQUANTIZE inputs are decoded under the DEQUANTIZE output's tensor. It then maps each
 * model output, which must be a CONCATENATION of RESHAPEs, to the RESHAPE sources, which become
 * separate external outputs. Next it defines XNNPACK values lazily and one node per supported
 * operator, and binds the input and part buffers when it sets up the runtime. invoke runs the
 * runtime and joins the parts into each output.
 */
#include "xnnpack_yardstick.h"

#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "error.h"
#include "half.h"
#include "tensor.h"

namespace tflrt_bench {
namespace {

using tflrt::check;
using tflrt::Op;

// Turns any non-success status into a check failure that names the step, so every XNNPACK call
// fails construction the same way.
void ok(xnn_status s, const char* what) {
    check(s == xnn_status_success, std::string("XNNPACK yardstick: ") + what);
}

// SAME padding as TensorFlow Lite computes it: the odd pixel after.
void samePadding(int32_t in, int32_t k, int32_t stride, uint32_t& before, uint32_t& after) {
    // The output size is the ceiling of in / stride. Example in=8, k=3, stride=2: out=4 and
    // total=3*2+3-8=1, so before=0 and after=1. With in=7, total=2, so 1 and 1.
    int32_t out = (in + stride - 1) / stride;
    int32_t total = std::max(0, (out - 1) * stride + k - in);
    before = static_cast<uint32_t>(total / 2);
    after = static_cast<uint32_t>(total - total / 2);
}

}  // namespace

XnnpackYardstick::XnnpackYardstick(const tflrt::ModelDef& model) {
    ok(xnn_initialize(nullptr), "initialize");
    const float inf = std::numeric_limits<float>::infinity();

    // Float values of every constant, dequantized where the model dequantizes them.
    std::map<int32_t, size_t> constantOf;
    // Returns null for tensors without a constant, and such tensors get no static data in the
    // subgraph.
    auto floatsOf = [&](int32_t t) -> const float* {
        auto it = constantOf.find(t);
        return it == constantOf.end() ? nullptr : _constants[it->second].data();
    };
    for (size_t i = 0; i < model.tensors.size(); ++i) {
        const auto& t = model.tensors[i];
        const auto& data = model.buffers[t.buffer];
        if (!data.empty() && t.type == tflrt::FileType::kFloat32) {
            // Four spare floats follow the data, the same slack as the input and part buffers. The
            // division rounds down, but the slack still covers every byte memcpy writes.
            std::vector<float> v(data.size() / 4 + 4);
            std::memcpy(v.data(), data.data(), data.size());
            // Stores an index rather than a pointer because _constants keeps growing. The inner
            // vectors are moved, so their data stays where it was.
            constantOf[static_cast<int32_t>(i)] = _constants.size();
            _constants.push_back(std::move(v));
        }
    }
    // Consumers of a DEQUANTIZE read its output tensor, so the decoded floats are keyed by that
    // output. The operator itself is skipped when nodes are defined.
    for (const auto& op : model.operators) {
        if (static_cast<Op>(op.opcode) != Op::kDequantize)
            continue;
        const auto& t = model.tensors[static_cast<size_t>(op.inputs[0])];
        const auto& data = model.buffers[t.buffer];
        check(t.type == tflrt::FileType::kFloat16 && !data.empty(), "yardstick: float16 only");
        std::vector<float> v(data.size() / 2 + 4);
        for (size_t k = 0; k < data.size() / 2; ++k) {
            uint16_t h;
            std::memcpy(&h, data.data() + 2 * k, 2);
            v[k] = tflrt::halfToFloat(h);
        }
        constantOf[op.outputs[0]] = _constants.size();
        _constants.push_back(std::move(v));
    }

    // Tensors that a RESHAPE feeds into a CONCATENATION become external outputs: this version of
    // XNNPACK has no concatenation, and with batch 1 the concatenation is a plain copy.
    std::map<int32_t, std::pair<size_t, size_t>> partOf;  // tensor -> (output, part)
    // Maps each RESHAPE output to the tensor it reshapes, so a concatenation input can be traced
    // back to its source.
    std::map<int32_t, int32_t> reshapeSource;
    for (const auto& op : model.operators) {
        if (static_cast<Op>(op.opcode) == Op::kReshape)
            reshapeSource[op.outputs[0]] = op.inputs[0];
    }
    _parts.resize(model.outputs.size());
    _outputs.resize(model.outputs.size());
    // Starts at 1 to count the model input, and each concatenation part adds one.
    uint32_t externals = 1;
    for (size_t o = 0; o < model.outputs.size(); ++o) {
        for (const auto& op : model.operators) {
            if (op.outputs[0] != model.outputs[o])
                continue;
            // Every model output must come from a CONCATENATION. Every input of it must be a
            // RESHAPE output, or at() throws.
            check(static_cast<Op>(op.opcode) == Op::kConcatenation, "yardstick: concat outputs");
            for (int32_t in : op.inputs) {
                int32_t source = reshapeSource.at(in);
                // Example: output 0 concatenating reshapes of tensors 40 and 41 gives
                // partOf[40]={0,0} and partOf[41]={0,1}, in the concatenation's input order.
                partOf[source] = {o, _parts[o].size()};
                size_t n = tflrt::elementCount(model.tensors[static_cast<size_t>(source)].shape);
                // Each part holds the source's elements plus four slack floats, which invoke
                // drops.
                _parts[o].emplace_back(n + 4);
                ++externals;
            }
        }
    }

    ok(xnn_create_subgraph(externals, 0, &_subgraph), "create subgraph");
    std::map<int32_t, uint32_t> ids;
    std::vector<std::pair<uint32_t, float*>> externalValues;
    uint32_t nextExternal = 0;
    // Defines each tensor once and caches its id. The model input and part sources are flagged
    // external and remembered with the buffer they bind to.
    auto value = [&](int32_t t) -> uint32_t {
        auto it = ids.find(t);
        if (it != ids.end())
            return it->second;
        const auto& def = model.tensors[static_cast<size_t>(t)];
        std::vector<size_t> dims(def.shape.begin(), def.shape.end());
        uint32_t flags = 0, external = XNN_INVALID_VALUE_ID;
        const float* data = floatsOf(t);
        float* bound = nullptr;
        if (t == model.inputs[0]) {
            flags = XNN_VALUE_FLAG_EXTERNAL_INPUT;
            _input.assign(tflrt::elementCount(def.shape) + 4, 0.0f);
            bound = _input.data();
        } else if (partOf.count(t) != 0) {
            flags = XNN_VALUE_FLAG_EXTERNAL_OUTPUT;
            auto [o, p] = partOf[t];
            bound = _parts[o][p].data();
        }
        if (flags != 0) {
            // External ids are handed out in the order of first definition, up to externals - 1.
            external = nextExternal++;
            externalValues.emplace_back(external, bound);
        }
        uint32_t id;
        ok(xnn_define_tensor_value(_subgraph, xnn_datatype_fp32, dims.size(), dims.data(), data,
                                   external, flags, &id),
           "define value");
        ids[t] = id;
        return id;
    };
    // Defined first so the model input takes external id 0.
    value(model.inputs[0]);

    for (const auto& op : model.operators) {
        const tflrt::OpOptions& o = op.options;
        auto shape = [&](int32_t t) { return model.tensors[static_cast<size_t>(t)].shape; };
        switch (static_cast<Op>(op.opcode)) {
            // There is nothing to define here: DEQUANTIZE outputs are constants, RESHAPE sources
            // are the external outputs, and invoke does the concatenation.
            case Op::kDequantize:
            case Op::kReshape:
            case Op::kConcatenation:
                break;
            case Op::kConv2D:
            case Op::kDepthwiseConv2D: {
                auto in = shape(op.inputs[0]);
                auto w = shape(op.inputs[1]);
                uint32_t top = 0, bottom = 0, left = 0, right = 0;
                // Shapes are NHWC and weights are [out, h, w, in]. VALID padding leaves all four
                // sides at zero.
                if (o.padding == tflrt::Padding::kSame) {
                    samePadding(in[1], w[1], o.strideH, top, bottom);
                    samePadding(in[2], w[2], o.strideW, left, right);
                }
                // No bias is used when the third input is absent or negative.
                uint32_t bias = op.inputs.size() > 2 && op.inputs[2] >= 0 ? value(op.inputs[2])
                                                                          : XNN_INVALID_VALUE_ID;
                if (static_cast<Op>(op.opcode) == Op::kConv2D) {
                    // Uses one group with in[3] input and w[0] output channels, and no clamp.
                    ok(xnn_define_convolution_2d(_subgraph, top, right, bottom, left, w[1], w[2],
                                                 o.strideH, o.strideW, 1, 1, 1, in[3], w[0], -inf,
                                                 inf, value(op.inputs[0]), value(op.inputs[1]),
                                                 bias, value(op.outputs[0]), 0),
                       "convolution");
                } else {
                    // Multiplier is w[3] / in[3]: 32 weight channels over 32 input channels gives
                    // 1.
                    ok(xnn_define_depthwise_convolution_2d(
                           _subgraph, top, right, bottom, left, w[1], w[2], o.strideH, o.strideW, 1,
                           1, w[3] / in[3], in[3], -inf, inf, value(op.inputs[0]),
                           value(op.inputs[1]), bias, value(op.outputs[0]), 0),
                       "depthwise convolution");
                }
                break;
            }
            case Op::kAdd:
                ok(xnn_define_add2(_subgraph, -inf, inf, value(op.inputs[0]), value(op.inputs[1]),
                                   value(op.outputs[0]), 0),
                   "add");
                break;
            // RELU is a clamp to [0, inf).
            case Op::kRelu:
                ok(xnn_define_clamp(_subgraph, 0.0f, inf, value(op.inputs[0]), value(op.outputs[0]),
                                    0),
                   "relu");
                break;
            case Op::kMaxPool2D:
                // All four paddings are zero, so the pooling always behaves as VALID.
                ok(xnn_define_max_pooling_2d(_subgraph, 0, 0, 0, 0, o.filterH, o.filterW, o.strideH,
                                             o.strideW, 1, 1, -inf, inf, value(op.inputs[0]),
                                             value(op.outputs[0]), 0),
                   "max pooling");
                break;
            // The paddings are a constant int32 buffer holding (before, after) for each of the
            // four axes, and the fill value is zero.
            case Op::kPad: {
                const auto& p =
                    model.buffers[model.tensors[static_cast<size_t>(op.inputs[1])].buffer];
                std::vector<int32_t> pads(p.size() / 4);
                std::memcpy(pads.data(), p.data(), p.size());
                size_t pre[4], post[4];
                for (size_t d = 0; d < 4; ++d) {
                    pre[d] = static_cast<size_t>(pads[2 * d]);
                    post[d] = static_cast<size_t>(pads[2 * d + 1]);
                }
                ok(xnn_define_static_constant_pad(_subgraph, pre, post, 0.0f, value(op.inputs[0]),
                                                  value(op.outputs[0]), 0),
                   "pad");
                break;
            }
            default:
                tflrt::fail("yardstick: unsupported operator");
        }
    }
    // Runtime creation comes after every node is defined. The bindings then pair each external id
    // with its buffer.
    ok(xnn_create_runtime_v2(_subgraph, nullptr, 0, &_runtime), "create runtime");
    std::vector<xnn_external_value> bindings;
    for (auto [id, data] : externalValues)
        bindings.push_back({id, data});
    ok(xnn_setup_runtime(_runtime, bindings.size(), bindings.data()), "setup runtime");
}

// Each handle is deleted only if it was created. The runtime goes first, then the subgraph.
XnnpackYardstick::~XnnpackYardstick() {
    if (_runtime != nullptr)
        xnn_delete_runtime(_runtime);
    if (_subgraph != nullptr)
        xnn_delete_subgraph(_subgraph);
}

// Rebuilds each output by appending its parts in concatenation order, leaving out each part's four
// trailing slack floats.
void XnnpackYardstick::invoke() {
    ok(xnn_invoke_runtime(_runtime), "invoke");
    for (size_t o = 0; o < _parts.size(); ++o) {
        _outputs[o].clear();
        for (const auto& part : _parts[o]) {
            _outputs[o].insert(_outputs[o].end(), part.begin(), part.end() - 4);
        }
    }
}

}  // namespace tflrt_bench
