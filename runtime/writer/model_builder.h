// Writes TensorFlow Lite model files: tensors, constant buffers and operators in, FlatBuffers
// bytes out, at the level of table slots. Used for the stand-in classifier assets and by the
// runtime's tests to build small models, well-formed or deliberately not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tflrt::writer {

// File-format numbers used by the builders.
namespace tensor_type {
constexpr int8_t kFloat32 = 0, kFloat16 = 1, kInt32 = 2, kUInt8 = 3, kInt64 = 4, kInt8 = 9;
}
namespace op {
constexpr int32_t kAdd = 0, kAveragePool2D = 1, kConcatenation = 2, kConv2D = 3,
                  kDepthwiseConv2D = 4, kDequantize = 6, kFullyConnected = 9, kLogistic = 14,
                  kMaxPool2D = 17, kMul = 18, kRelu = 19, kReluN1To1 = 20, kRelu6 = 21,
                  kReshape = 22, kSoftmax = 25, kTanh = 28, kPad = 34, kMean = 40, kHardSwish = 117;
}
namespace options {
constexpr uint8_t kNone = 0, kConv2D = 1, kDepthwiseConv2D = 2, kPool2D = 5, kFullyConnected = 8,
                  kSoftmax = 9, kConcatenation = 10, kAdd = 11, kReshape = 17, kMul = 21, kPad = 22,
                  kReducer = 27, kDequantize = 38;
}

// One field of an options table, by slot.
struct OptionField {
    enum class Kind { kInt8, kInt32, kFloat, kIntVector } kind = Kind::kInt32;
    int slot = 0;
    int64_t integer = 0;
    float real = 0.0f;
    std::vector<int32_t> ints;

    static OptionField i8(int slot, int64_t v) { return {Kind::kInt8, slot, v, 0.0f, {}}; }
    static OptionField i32(int slot, int64_t v) { return {Kind::kInt32, slot, v, 0.0f, {}}; }
    static OptionField f32(int slot, float v) { return {Kind::kFloat, slot, 0, v, {}}; }
    static OptionField intVector(int slot, std::vector<int32_t> v) {
        return {Kind::kIntVector, slot, 0, 0.0f, std::move(v)};
    }
};

struct QuantizationSpec {
    std::vector<float> scale;
    std::vector<int64_t> zeroPoint;
    int32_t quantizedDimension = 0;
};

struct TensorSpec {
    std::string name;
    std::vector<int32_t> shape;
    int8_t type = tensor_type::kFloat32;
    std::vector<uint8_t> data;  // empty: not a constant
    QuantizationSpec quantization;
    // Written as is, even when it names no real buffer: lets tests build broken files.
    int64_t bufferOverride = -1;
};

struct OperatorSpec {
    int32_t opcode = 0;
    std::vector<int32_t> inputs;
    std::vector<int32_t> outputs;
    uint8_t optionsType = options::kNone;
    std::vector<OptionField> fields;
};

class ModelBuilder {
public:
    int32_t addTensor(TensorSpec spec);
    // A float activation tensor with no data.
    int32_t addActivation(const std::string& name, std::vector<int32_t> shape);
    int32_t addConstant(const std::string& name, std::vector<int32_t> shape,
                        const std::vector<float>& values);
    int32_t addInt32Constant(const std::string& name, std::vector<int32_t> shape,
                             const std::vector<int32_t>& values);
    void addOperator(OperatorSpec spec);
    void setInputs(std::vector<int32_t> inputs) { _inputs = std::move(inputs); }
    void setOutputs(std::vector<int32_t> outputs) { _outputs = std::move(outputs); }
    void setDescription(std::string text) { _description = std::move(text); }

    std::vector<TensorSpec>& tensors() { return _tensors; }
    std::vector<OperatorSpec>& operators() { return _operators; }

    std::vector<uint8_t> finish() const;

private:
    std::vector<TensorSpec> _tensors;
    std::vector<OperatorSpec> _operators;
    std::vector<int32_t> _inputs;
    std::vector<int32_t> _outputs;
    std::string _description;
};

}  // namespace tflrt::writer
