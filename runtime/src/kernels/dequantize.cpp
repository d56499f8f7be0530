// DEQUANTIZE from FLOAT16, INT8 and UINT8 (per tensor or per channel). With a constant input the
// interpreter runs it once at creation and the operator disappears from the plan.
#include <cstring>

#include "../error.h"
#include "../half.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// Computes value = scale * (q - zero), with the subtraction done in int64. Example: int8 -3, zero
// point 2, scale 0.5 gives -2.5. With no zero points, zero is taken as 0.
template <typename Q>
void dequantizeAffine(const TfLiteTensor& in, float* out) {
    const Quantization& q = in.quantization;
    size_t count = elementCount(in.dims);
    const auto* src = static_cast<const Q*>(in.data);
    // A single scale means per-tensor quantization.
    if (q.scale.size() == 1) {
        float scale = q.scale[0];
        int64_t zero = q.zeroPoint.empty() ? 0 : q.zeroPoint[0];
        for (size_t i = 0; i < count; ++i) {
            out[i] = scale * static_cast<float>(static_cast<int64_t>(src[i]) - zero);
        }
        return;
    }
    // Per channel: the scales run along quantized_dimension.
    size_t axis = static_cast<size_t>(q.quantizedDimension);
    // Elements are row-major, so the channel of flat index i is (i / inner) % channels, with inner
    // the product of the dimensions after the axis. Example: dims [4, 3, 3, 8], axis 0: inner is
    // 72, and element 150 falls in channel 2.
    size_t channels = static_cast<size_t>(in.dims[axis]);
    size_t inner = 1;
    for (size_t d = axis + 1; d < in.dims.size(); ++d)
        inner *= static_cast<size_t>(in.dims[d]);
    for (size_t i = 0; i < count; ++i) {
        size_t c = (i / inner) % channels;
        int64_t zero = q.zeroPoint.empty() ? 0 : q.zeroPoint[c];
        out[i] = q.scale[c] * static_cast<float>(static_cast<int64_t>(src[i]) - zero);
    }
}

class DequantizeKernel : public Kernel {
public:
    using Kernel::Kernel;

    void prepare(Graph& g) override {
        requireOptions(*this, OptionsType::kDequantize);
        requireCounts(*this, 1, 1, 1);
        const TfLiteTensor& in = input(g, *this, 0);
        // These checks are what keep dequantizeAffine's indexing into scale and zeroPoint in
        // range. The scale count must match the quantized dimension's size, and the zero points
        // must match the scales or be absent.
        if (in.fileType == FileType::kInt8 || in.fileType == FileType::kUInt8) {
            const Quantization& q = in.quantization;
            check(!q.scale.empty(), where() + ": input \"" + in.name + "\" has no scale");
            check(q.zeroPoint.empty() || q.zeroPoint.size() == q.scale.size(),
                  where() + ": scales and zero points differ in number");
            if (q.scale.size() > 1) {
                check(q.quantizedDimension >= 0 &&
                          static_cast<size_t>(q.quantizedDimension) < in.dims.size() &&
                          static_cast<size_t>(in.dims[static_cast<size_t>(q.quantizedDimension)]) ==
                              q.scale.size(),
                      where() + ": per-channel scales do not match the quantized dimension");
            }
        } else {
            // Only FLOAT16 remains allowed.
            check(in.fileType == FileType::kFloat16,
                  where() + ": cannot dequantize " + fileTypeName(in.fileType));
        }
        setOutput(g, *this, 0, in.dims);
    }

    // This runs only for an operator still in the plan. A constant input is dequantized once at
    // creation instead.
    void run(Graph& g, pthreadpool_t) override {
        dequantizeInto(input(g, *this, 0), f32(output(g, *this)));
    }
};

}  // namespace

// Defined outside the anonymous namespace, so it can be called with a bare tensor and no kernel.
void dequantizeInto(const TfLiteTensor& in, float* out) {
    switch (in.fileType) {
        case FileType::kFloat16: {
            size_t count = elementCount(in.dims);
            const auto* src = static_cast<const uint8_t*>(in.data);
            for (size_t i = 0; i < count; ++i) {
                uint16_t h;
                // memcpy reads each half without assuming the data is 2-byte aligned.
                std::memcpy(&h, src + 2 * i, 2);
                out[i] = halfToFloat(h);
            }
            return;
        }
        case FileType::kInt8:
            dequantizeAffine<int8_t>(in, out);
            return;
        case FileType::kUInt8:
            dequantizeAffine<uint8_t>(in, out);
            return;
        // prepare already rejects these types, so only a direct caller can reach this branch.
        default:
            fail("cannot dequantize " + std::string(fileTypeName(in.fileType)));
    }
}

std::unique_ptr<Kernel> makeDequantize(const OperatorDef& def, int index) {
    return std::make_unique<DequantizeKernel>(def, index);
}

}  // namespace tflrt
