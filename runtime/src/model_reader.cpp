/*
 * Turns a TensorFlow Lite FlatBuffer into a ModelDef. Buffers become views into the given bytes,
 * and operator codes are resolved once into builtin numbers. The tensors, inputs, outputs and
 * operators of the first subgraph are copied into plain records along with their options. Data
 * placed outside the model bytes, sparse tensors, and code-127 entries without a real code are
 * rejected through check. The bytes must outlive the returned ModelDef, because its buffers point
 * into them.
 */
#include "model_reader.h"

#include <algorithm>
#include <string>

#include "flatbuffer_reader.h"

namespace tflrt {
namespace {

// Slot numbers of the tables that are read.
namespace model_slot {
// Field indices within each FlatBuffers table, in schema order.
constexpr int kOperatorCodes = 1, kSubgraphs = 2, kBuffers = 4;
}
namespace subgraph_slot {
constexpr int kTensors = 0, kInputs = 1, kOutputs = 2, kOperators = 3;
}
namespace tensor_slot {
constexpr int kShape = 0, kType = 1, kBuffer = 2, kName = 3, kQuantization = 4, kIsVariable = 5,
              kSparsity = 6;
}
namespace operator_slot {
constexpr int kOpcodeIndex = 0, kInputs = 1, kOutputs = 2, kOptionsType = 3, kOptions = 4;
}
// The int8 code field holds this value when the real code sits in the int32 field.
constexpr int32_t kPlaceholderForGreaterOpCodes = 127;
// Slots whose mere presence marks data kept outside the file.
constexpr int kModelExternalBuffers = 9;
constexpr int kTensorExternalBuffer = 10;

// Copies a FlatBuffers vector of int32 into a std::vector of the same length.
std::vector<int32_t> readInts(const fb::Vector& v) {
    std::vector<int32_t> out(v.size());
    for (uint32_t i = 0; i < v.size(); ++i) {
        out[i] = v.scalar<int32_t>(i);
    }
    return out;
}

Quantization readQuantization(const fb::Table& q) {
    Quantization out;
    // An absent quantization table yields empty scales and zero points.
    if (!q.valid()) {
        return out;
    }
    // Scales come from slot 2, zero points from slot 3, and the quantized dimension from slot 6,
    // which defaults to 0.
    fb::Vector scale = q.vector(2, 4);
    for (uint32_t i = 0; i < scale.size(); ++i) {
        out.scale.push_back(scale.scalar<float>(i));
    }
    fb::Vector zero = q.vector(3, 8);
    for (uint32_t i = 0; i < zero.size(); ++i) {
        out.zeroPoint.push_back(zero.scalar<int64_t>(i));
    }
    out.quantizedDimension = q.scalar<int32_t>(6, 0);
    return out;
}

OpOptions readOptions(OptionsType type, const fb::Table& t) {
    OpOptions o;
    // beta is read before the validity test below, unlike every other field.
    if (type == OptionsType::kSoftmax) {
        o.beta = t.scalar<float>(0, 0.0f);
    }
    // Without an options table, the remaining fields keep the OpOptions defaults, such as SAME
    // padding and dilation 1.
    if (!t.valid()) {
        return o;
    }
    // The activation sits in a different slot for each table, and an absent value reads as 0,
    // which is kNone.
    auto act = [&](int slot) { return static_cast<Activation>(t.scalar<int8_t>(slot, 0)); };
    switch (type) {
        case OptionsType::kConv2D:
            o.padding = static_cast<Padding>(t.scalar<int8_t>(0, 0));
            o.strideW = t.scalar<int32_t>(1, 0);
            o.strideH = t.scalar<int32_t>(2, 0);
            o.activation = act(3);
            // Dilations default to 1 when absent, matching the struct, while absent strides stay
            // 0.
            o.dilationW = t.scalar<int32_t>(4, 1);
            o.dilationH = t.scalar<int32_t>(5, 1);
            break;
        case OptionsType::kDepthwiseConv2D:
            o.padding = static_cast<Padding>(t.scalar<int8_t>(0, 0));
            o.strideW = t.scalar<int32_t>(1, 0);
            o.strideH = t.scalar<int32_t>(2, 0);
            o.depthMultiplier = t.scalar<int32_t>(3, 0);
            o.activation = act(4);
            o.dilationW = t.scalar<int32_t>(5, 1);
            o.dilationH = t.scalar<int32_t>(6, 1);
            break;
        case OptionsType::kPool2D:
            o.padding = static_cast<Padding>(t.scalar<int8_t>(0, 0));
            o.strideW = t.scalar<int32_t>(1, 0);
            o.strideH = t.scalar<int32_t>(2, 0);
            o.filterW = t.scalar<int32_t>(3, 0);
            o.filterH = t.scalar<int32_t>(4, 0);
            o.activation = act(5);
            break;
        case OptionsType::kFullyConnected:
            o.activation = act(0);
            // The weights format is copied as is; nothing here checks its value.
            o.weightsFormat = t.scalar<int8_t>(1, 0);
            o.keepNumDims = t.scalar<uint8_t>(2, 0) != 0;
            break;
        case OptionsType::kConcatenation:
            o.axis = t.scalar<int32_t>(0, 0);
            o.activation = act(1);
            break;
        case OptionsType::kAdd:
        case OptionsType::kMul:
            o.activation = act(0);
            break;
        case OptionsType::kReshape:
            // hasNewShape lets ReshapeKernel tell a missing shape apart from an empty vector.
            if (t.has(0)) {
                o.hasNewShape = true;
                o.newShape = readInts(t.vector(0, 4));
            }
            break;
        case OptionsType::kReducer:
            o.keepDims = t.scalar<uint8_t>(0, 0) != 0;
            break;
        // Option types with no fields read here, such as those for PAD, DEQUANTIZE and HARD_SWISH,
        // keep the defaults.
        default:
            break;
    }
    return o;
}

TensorDef readTensor(const fb::Table& t) {
    TensorDef d;
    d.shape = readInts(t.vector(tensor_slot::kShape, 4));
    // The type byte is cast without a range test, so fileTypeName and fileTypeSize fall back for
    // values outside the enum.
    d.type = static_cast<FileType>(t.scalar<int8_t>(tensor_slot::kType, 0));
    // The buffer index is 0 when the field is absent.
    d.buffer = t.scalar<uint32_t>(tensor_slot::kBuffer, 0);
    d.name = t.string(tensor_slot::kName);
    d.quantization = readQuantization(t.table(tensor_slot::kQuantization));
    d.isVariable = t.scalar<uint8_t>(tensor_slot::kIsVariable, 0) != 0;
    // The presence of either slot rejects the tensor, and the message names it.
    check(!t.has(tensor_slot::kSparsity), "sparse tensors are not supported: " + d.name);
    check(!t.has(kTensorExternalBuffer), "external tensor data is not supported: " + d.name);
    return d;
}

}  // namespace

ModelDef readModel(std::span<const uint8_t> bytes) {
    // The root Model table, read with the TFL3 file identifier of the format.
    fb::Table model = fb::root(bytes, "TFL3");
    check(!model.has(kModelExternalBuffers), "external buffers are not supported");
    ModelDef def;

    fb::Vector buffers = model.vector(model_slot::kBuffers, 4);
    def.buffers.reserve(buffers.size());
    for (uint32_t i = 0; i < buffers.size(); ++i) {
        fb::Table b = buffers.table(i);
        // Values above 1 in slot 1 are refused; the data in slot 0 is then kept as a span over the
        // model bytes.
        check(b.scalar<uint64_t>(1, 0) <= 1, "buffer data outside the model file is not supported");
        fb::Vector data = b.vector(0, 1);
        def.buffers.push_back(data.bytes());
    }

    std::vector<int32_t> opcodes;
    fb::Vector codes = model.vector(model_slot::kOperatorCodes, 4);
    for (uint32_t i = 0; i < codes.size(); ++i) {
        fb::Table c = codes.table(i);
        // max picks the real code: an int8 value of 22 with no int32 value gives 22, while 127
        // with 150 gives 150.
        int32_t deprecated = c.scalar<int8_t>(0, 0);
        int32_t builtin = c.scalar<int32_t>(3, 0);
        int32_t code = std::max(deprecated, builtin);
        // A result of 127 means the int8 field held the placeholder while the int32 field was
        // absent or at most 127.
        check(code != kPlaceholderForGreaterOpCodes, "operator code 127 without its real code");
        opcodes.push_back(code);
    }

    fb::Vector subgraphs = model.vector(model_slot::kSubgraphs, 4);
    check(subgraphs.size() >= 1, "model has no subgraph");
    // Only subgraph 0 is read, and any others are ignored.
    fb::Table sg = subgraphs.table(0);

    fb::Vector tensors = sg.vector(subgraph_slot::kTensors, 4);
    def.tensors.reserve(tensors.size());
    for (uint32_t i = 0; i < tensors.size(); ++i) {
        def.tensors.push_back(readTensor(tensors.table(i)));
    }
    // Tensor indices are copied as they are; nothing here checks them against the tensor count.
    def.inputs = readInts(sg.vector(subgraph_slot::kInputs, 4));
    def.outputs = readInts(sg.vector(subgraph_slot::kOutputs, 4));

    fb::Vector ops = sg.vector(subgraph_slot::kOperators, 4);
    def.operators.reserve(ops.size());
    for (uint32_t i = 0; i < ops.size(); ++i) {
        fb::Table o = ops.table(i);
        OperatorDef op;
        // Indexes the opcode table built above, and an index past its end fails with the
        // operator's position.
        uint32_t index = o.scalar<uint32_t>(operator_slot::kOpcodeIndex, 0);
        check(index < opcodes.size(), "operator " + std::to_string(i) + " has no operator code");
        op.opcode = opcodes[index];
        op.inputs = readInts(o.vector(operator_slot::kInputs, 4));
        op.outputs = readInts(o.vector(operator_slot::kOutputs, 4));
        // The union type byte decides which fields readOptions takes from the options table.
        op.optionsType =
            static_cast<OptionsType>(o.scalar<uint8_t>(operator_slot::kOptionsType, 0));
        op.options = readOptions(op.optionsType, o.table(operator_slot::kOptions));
        def.operators.push_back(std::move(op));
    }
    return def;
}

// Also names builtin codes that createKernel has no case for, so its error can show a name; any
// other code gives nullptr.
const char* opName(int32_t opcode) {
    switch (opcode) {
        case 0:
            return "ADD";
        case 1:
            return "AVERAGE_POOL_2D";
        case 2:
            return "CONCATENATION";
        case 3:
            return "CONV_2D";
        case 4:
            return "DEPTHWISE_CONV_2D";
        case 5:
            return "DEPTH_TO_SPACE";
        case 6:
            return "DEQUANTIZE";
        case 9:
            return "FULLY_CONNECTED";
        case 14:
            return "LOGISTIC";
        case 17:
            return "MAX_POOL_2D";
        case 18:
            return "MUL";
        case 19:
            return "RELU";
        case 20:
            return "RELU_N1_TO_1";
        case 21:
            return "RELU6";
        case 22:
            return "RESHAPE";
        case 23:
            return "RESIZE_BILINEAR";
        case 25:
            return "SOFTMAX";
        case 28:
            return "TANH";
        case 32:
            return "CUSTOM";
        case 34:
            return "PAD";
        case 36:
            return "GATHER";
        case 39:
            return "TRANSPOSE";
        case 40:
            return "MEAN";
        case 41:
            return "SUB";
        case 42:
            return "DIV";
        case 43:
            return "SQUEEZE";
        case 45:
            return "STRIDED_SLICE";
        case 53:
            return "CAST";
        case 54:
            return "PRELU";
        case 55:
            return "MAXIMUM";
        case 57:
            return "MINIMUM";
        case 60:
            return "PADV2";
        case 70:
            return "EXPAND_DIMS";
        case 74:
            return "SUM";
        case 77:
            return "SHAPE";
        case 83:
            return "PACK";
        case 98:
            return "LEAKY_RELU";
        case 114:
            return "QUANTIZE";
        case 117:
            return "HARD_SWISH";
        case 124:
            return "DENSIFY";
        default:
            return nullptr;
    }
}

const char* fileTypeName(FileType type) {
    switch (type) {
        case FileType::kFloat32:
            return "FLOAT32";
        case FileType::kFloat16:
            return "FLOAT16";
        case FileType::kInt32:
            return "INT32";
        case FileType::kUInt8:
            return "UINT8";
        case FileType::kInt64:
            return "INT64";
        case FileType::kString:
            return "STRING";
        case FileType::kBool:
            return "BOOL";
        case FileType::kInt16:
            return "INT16";
        case FileType::kComplex64:
            return "COMPLEX64";
        case FileType::kInt8:
            return "INT8";
        case FileType::kFloat64:
            return "FLOAT64";
    }
    // Reached for byte values outside the enum, since the type is cast straight from the file.
    return "an unknown type";
}

size_t fileTypeSize(FileType type) {
    switch (type) {
        case FileType::kFloat32:
        case FileType::kInt32:
            return 4;
        case FileType::kFloat16:
        case FileType::kInt16:
            return 2;
        case FileType::kUInt8:
        case FileType::kInt8:
        case FileType::kBool:
            return 1;
        case FileType::kInt64:
        case FileType::kFloat64:
            return 8;
        // Covers kString, kComplex64 and any value outside the enum.
        default:
            return 0;
    }
}

}  // namespace tflrt
