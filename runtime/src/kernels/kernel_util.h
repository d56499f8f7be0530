// Helpers shared by the kernels: tensor access with checks, padding and output-size arithmetic,
// activation clamps and XNNPACK status handling.
#pragma once

#include <xnnpack.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "kernel.h"

namespace tflrt {

// Owns one XNNPACK operator.
class XnnOperator {
public:
    XnnOperator() = default;
    ~XnnOperator() {
        if (_op != nullptr) {
            xnn_delete_operator(_op);
        }
    }
    XnnOperator(const XnnOperator&) = delete;
    XnnOperator& operator=(const XnnOperator&) = delete;
    xnn_operator_t* out() { return &_op; }
    xnn_operator_t get() const { return _op; }

private:
    xnn_operator_t _op = nullptr;
};

void checkXnn(const Kernel& k, xnn_status status, const char* what);

int inputCount(const Kernel& k);
bool hasInput(const Kernel& k, int i);
TfLiteTensor& input(Graph& g, const Kernel& k, int i);
const TfLiteTensor& input(const Graph& g, const Kernel& k, int i);
TfLiteTensor& output(Graph& g, const Kernel& k, int i = 0);
void requireCounts(const Kernel& k, int minInputs, int maxInputs, int outputs);
void requireFloat(const Kernel& k, const TfLiteTensor& t, const char* role);
void requireRank(const Kernel& k, const TfLiteTensor& t, size_t rank, const char* role);
void requireConstant(const Kernel& k, const TfLiteTensor& t, const char* role);
void requireOptions(const Kernel& k, OptionsType expected);
// A bias, when input i is present, is a constant FLOAT32 tensor of `outputs` values.
void checkOptionalBias(const Graph& g, const Kernel& k, int i, size_t outputs);

// Gives output i the computed shape and type FLOAT32 unless told otherwise. A shape that the file
// declares must match; an empty declared shape takes the computed one.
void setOutput(Graph& g, const Kernel& k, int i, const std::vector<int32_t>& dims,
               FileType type = FileType::kFloat32);

// The values of a constant INT32 or INT64 tensor.
std::vector<int64_t> constantInts(const Kernel& k, const TfLiteTensor& t, const char* role);

struct Padding1D {
    int32_t out = 0;
    int32_t before = 0;
    int32_t after = 0;
};
// Output size and padding of one spatial axis; SAME puts the odd pixel after.
Padding1D padAxis(const Kernel& k, Padding padding, int32_t in, int32_t filter, int32_t stride,
                  int32_t dilation);

std::pair<float, float> activationRange(const Kernel& k, Activation activation);

inline float* f32(TfLiteTensor& t) {
    return static_cast<float*>(t.data);
}
inline const float* f32(const TfLiteTensor& t) {
    return static_cast<const float*>(t.data);
}

std::vector<size_t> sizeDims(const std::vector<int32_t>& dims);

}  // namespace tflrt
