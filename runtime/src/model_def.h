// The parts of a model file that the interpreter uses, read out of the FlatBuffers tables into
// plain records. Enum values are those of the file format.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tflrt {

enum class FileType : int8_t {
    kFloat32 = 0,
    kFloat16 = 1,
    kInt32 = 2,
    kUInt8 = 3,
    kInt64 = 4,
    kString = 5,
    kBool = 6,
    kInt16 = 7,
    kComplex64 = 8,
    kInt8 = 9,
    kFloat64 = 10,
};

enum class Op : int32_t {
    kAdd = 0,
    kAveragePool2D = 1,
    kConcatenation = 2,
    kConv2D = 3,
    kDepthwiseConv2D = 4,
    kDequantize = 6,
    kFullyConnected = 9,
    kLogistic = 14,
    kMaxPool2D = 17,
    kMul = 18,
    kRelu = 19,
    kReluN1To1 = 20,
    kRelu6 = 21,
    kReshape = 22,
    kSoftmax = 25,
    kPad = 34,
    kMean = 40,
    kHardSwish = 117,
};

enum class Activation : int8_t { kNone = 0, kRelu = 1, kReluN1To1 = 2, kRelu6 = 3, kTanh = 4 };
enum class Padding : int8_t { kSame = 0, kValid = 1 };

// Union numbers of the option tables that this runtime reads.
enum class OptionsType : uint8_t {
    kNone = 0,
    kConv2D = 1,
    kDepthwiseConv2D = 2,
    kPool2D = 5,
    kFullyConnected = 8,
    kSoftmax = 9,
    kConcatenation = 10,
    kAdd = 11,
    kReshape = 17,
    kMul = 21,
    kPad = 22,
    kReducer = 27,
    kDequantize = 38,
    kHardSwish = 91,
};

struct Quantization {
    std::vector<float> scale;
    std::vector<int64_t> zeroPoint;
    int32_t quantizedDimension = 0;
};

struct TensorDef {
    std::vector<int32_t> shape;
    FileType type = FileType::kFloat32;
    uint32_t buffer = 0;
    std::string name;
    Quantization quantization;
    bool isVariable = false;
};

// Every option field that some supported operator reads; the others keep their defaults.
struct OpOptions {
    Padding padding = Padding::kSame;
    int32_t strideW = 0;
    int32_t strideH = 0;
    int32_t dilationW = 1;
    int32_t dilationH = 1;
    int32_t depthMultiplier = 0;
    int32_t filterW = 0;
    int32_t filterH = 0;
    Activation activation = Activation::kNone;
    int32_t axis = 0;
    bool keepDims = false;
    bool keepNumDims = false;
    int8_t weightsFormat = 0;
    float beta = 0.0f;
    bool hasNewShape = false;
    std::vector<int32_t> newShape;
};

struct OperatorDef {
    int32_t opcode = 0;  // the real builtin code
    std::vector<int32_t> inputs;
    std::vector<int32_t> outputs;
    OptionsType optionsType = OptionsType::kNone;
    OpOptions options;
};

struct ModelDef {
    std::vector<std::span<const uint8_t>> buffers;  // views into the model's own bytes
    std::vector<TensorDef> tensors;
    std::vector<OperatorDef> operators;
    std::vector<int32_t> inputs;
    std::vector<int32_t> outputs;
};

const char* opName(int32_t opcode);
const char* fileTypeName(FileType type);
// Bytes per element, 0 for types this runtime cannot hold.
size_t fileTypeSize(FileType type);

}  // namespace tflrt
