// The tensor record behind the C interface's opaque TfLiteTensor, and the graph that kernels see.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model_def.h"
#include "tensorflow/lite/c/c_api.h"

struct TfLiteTensor {
    TfLiteType type = kTfLiteNoType;
    tflrt::FileType fileType = tflrt::FileType::kFloat32;
    std::vector<int32_t> dims;
    std::string name;
    tflrt::Quantization quantization;
    bool constant = false;
    // Constant data owned by the interpreter (dequantized or copied from the model).
    std::shared_ptr<uint8_t[]> constantData;
    void* data = nullptr;
    size_t bytes = 0;
};

namespace tflrt {

// Upper bounds that keep a hostile model from asking for absurd memory. Legitimate vision
// models stay far below them.
struct ResourceLimits {
    size_t maxTensorBytes = size_t{64} << 20;
    size_t maxArenaBytes = size_t{256} << 20;
    // Pointers in a convolution's indirection buffer: output pixels times kernel taps.
    size_t maxIndirectionEntries = size_t{1} << 24;
};
ResourceLimits& resourceLimits();

TfLiteType toApiType(FileType type);

// Element count of a shape; fails on negative or overflowing dimensions.
size_t elementCount(const std::vector<int32_t>& dims);

struct Graph {
    std::vector<TfLiteTensor> tensors;
};

}  // namespace tflrt
