// RESHAPE and CONCATENATION: plain copies, which is all they are in NHWC memory.
#include <algorithm>
#include <cstring>

#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// Only the shape changes, so prepare does all the work of finding the output dims and run copies
// the bytes unchanged.
class ReshapeKernel : public Kernel {
public:
    using Kernel::Kernel;

    void prepare(Graph& g) override {
        requireOptions(*this, OptionsType::kReshape);
        requireCounts(*this, 1, 2, 1);
        const TfLiteTensor& in = input(g, *this, 0);
        requireFloat(*this, in, "input");
        std::vector<int64_t> shape;
        // When a second input is present, it takes precedence over the shape in the options.
        if (hasInput(*this, 1)) {
            const TfLiteTensor& s = input(g, *this, 1);
            check(s.dims.size() <= 1, where() + ": the shape input must be a vector");
            shape = constantInts(*this, s, "shape");
        } else {
            check(node.options.hasNewShape, where() + ": no target shape");
            shape.assign(node.options.newShape.begin(), node.options.newShape.end());
        }
        size_t count = elementCount(in.dims);
        size_t known = 1;
        // Index of the single -1 entry, or -1 when there is none.
        int inferred = -1;
        std::vector<int32_t> dims(shape.size());
        for (size_t i = 0; i < shape.size(); ++i) {
            if (shape[i] == -1) {
                check(inferred < 0, where() + ": more than one -1 in the shape");
                inferred = static_cast<int>(i);
                continue;
            }
            check(shape[i] >= 0 && shape[i] <= INT32_MAX, where() + ": bad target shape");
            dims[i] = static_cast<int32_t>(shape[i]);
            // Stops known from growing past count before it is multiplied, so the product cannot
            // wrap; zero dims and empty inputs skip this test and leave the decision to the final
            // check.
            check(dims[i] == 0 || known <= count / static_cast<size_t>(dims[i]) || count == 0,
                  where() + ": the target shape has another size");
            known *= static_cast<size_t>(dims[i]);
        }
        if (inferred >= 0) {
            // For example, 24 elements and shape [2,-1,4] give known 8 and a -1 of 3; a 0
            // elsewhere in the shape makes known 0 and fails here.
            check(known > 0 && count % known == 0 && count / known <= INT32_MAX,
                  where() + ": cannot infer the -1 dimension");
            dims[static_cast<size_t>(inferred)] = static_cast<int32_t>(count / known);
        }
        // Catches shapes without a -1 whose product differs from the input's element count.
        check(elementCount(dims) == count, where() + ": the target shape has another size");
        setOutput(g, *this, 0, dims);
    }

    void run(Graph& g, pthreadpool_t) override {
        TfLiteTensor& out = output(g, *this);
        const TfLiteTensor& in = input(g, *this, 0);
        // Skips the copy when output and input already point at the same bytes, or when there is
        // nothing to copy.
        if (out.data != in.data && out.bytes > 0) {
            std::memcpy(out.data, in.data, out.bytes);
        }
    }
};

// prepare checks that all inputs agree outside the axis and sums their extents along it. run
// copies each input's slices side by side and then applies the fused activation as a clamp.
class ConcatenationKernel : public Kernel {
public:
    using Kernel::Kernel;

    void prepare(Graph& g) override {
        requireOptions(*this, OptionsType::kConcatenation);
        check(inputCount(*this) >= 1 && node.outputs.size() == 1,
              where() + ": wrong number of inputs or outputs");
        const TfLiteTensor& first = input(g, *this, 0);
        int rank = static_cast<int>(first.dims.size());
        // The axis is resolved against the first input's rank, which every input must share.
        int axis = node.options.axis < 0 ? node.options.axis + rank : node.options.axis;
        check(axis >= 0 && axis < rank, where() + ": axis out of range");
        _axis = static_cast<size_t>(axis);
        std::vector<int32_t> dims = first.dims;
        // Summed in 64 bits so the check below sees a total past INT32_MAX before the cast.
        int64_t total = 0;
        for (int i = 0; i < inputCount(*this); ++i) {
            const TfLiteTensor& t = input(g, *this, i);
            requireFloat(*this, t, "input");
            check(static_cast<int>(t.dims.size()) == rank, where() + ": inputs of different rank");
            for (int d = 0; d < rank; ++d) {
                check(d == axis || t.dims[d] == first.dims[d],
                      where() + ": inputs differ outside the axis");
            }
            total += t.dims[_axis];
        }
        check(total <= INT32_MAX, where() + ": output too large");
        dims[_axis] = static_cast<int32_t>(total);
        auto [lo, hi] = activationRange(*this, node.options.activation);
        _lo = lo;
        _hi = hi;
        setOutput(g, *this, 0, dims);
    }

    void run(Graph& g, pthreadpool_t) override {
        TfLiteTensor& out = output(g, *this);
        // outer counts the slices before the axis and inner the elements after it, so each input's
        // slice holds its axis extent times inner floats.
        size_t outer = 1;
        for (size_t d = 0; d < _axis; ++d)
            outer *= static_cast<size_t>(out.dims[d]);
        size_t inner = 1;
        for (size_t d = _axis + 1; d < out.dims.size(); ++d)
            inner *= static_cast<size_t>(out.dims[d]);
        size_t outRow = static_cast<size_t>(out.dims[_axis]) * inner;
        float* dst = f32(out);
        size_t at = 0;
        for (int i = 0; i < inputCount(*this); ++i) {
            const TfLiteTensor& t = input(g, *this, i);
            size_t row = static_cast<size_t>(t.dims[_axis]) * inner;
            const float* src = f32(t);
            // row > 0 skips inputs whose extent along the axis is zero.
            for (size_t o = 0; o < outer && row > 0; ++o) {
                // For example, inputs [1,2,2,3] and [1,2,2,5] on axis 3 give outer 4, inner 1 and
                // outRow 8; the first input copies 3 floats at offset 0 of each row, the second 5
                // at offset 3.
                std::memcpy(dst + o * outRow + at, src + o * row, row * sizeof(float));
            }
            at += row;
        }
        // The clamp runs once over the whole output after all copies, and is skipped when there is
        // no activation.
        if (node.options.activation != Activation::kNone) {
            size_t n = elementCount(out.dims);
            for (size_t i = 0; i < n; ++i)
                dst[i] = std::min(std::max(dst[i], _lo), _hi);
        }
    }

private:
    size_t _axis = 0;
    float _lo = 0, _hi = 0;
};

}  // namespace

std::unique_ptr<Kernel> makeReshape(const OperatorDef& def, int index) {
    return std::make_unique<ReshapeKernel>(def, index);
}
std::unique_ptr<Kernel> makeConcatenation(const OperatorDef& def, int index) {
    return std::make_unique<ConcatenationKernel>(def, index);
}

}  // namespace tflrt
