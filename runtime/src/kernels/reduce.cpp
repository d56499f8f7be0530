// MEAN over any set of axes (input 1, negative allowed), keep_dims from the options. A plain
// loop: in the classifiers it runs once over the last feature map.
#include <algorithm>

#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// prepare turns the constant axes into one flag per input axis and shapes the output. run then
// takes the fast path when the reduced axes form one contiguous run, and the general index walk
// otherwise. Both paths accumulate in double.
class MeanKernel : public Kernel {
public:
    using Kernel::Kernel;

    void prepare(Graph& g) override {
        requireOptions(*this, OptionsType::kReducer);
        requireCounts(*this, 2, 2, 1);
        const TfLiteTensor& in = input(g, *this, 0);
        requireFloat(*this, in, "input");
        const TfLiteTensor& axesTensor = input(g, *this, 1);
        check(axesTensor.dims.size() <= 1, where() + ": axes must be a scalar or a vector");
        std::vector<int64_t> axes = constantInts(*this, axesTensor, "axes");
        int64_t rank = static_cast<int64_t>(in.dims.size());
        _reduced.assign(in.dims.size(), false);
        // Negative axes count from the end, so -1 on rank 4 is axis 3; a repeated axis only sets
        // its flag again.
        for (int64_t a : axes) {
            int64_t axis = a < 0 ? a + rank : a;
            check(axis >= 0 && axis < rank, where() + ": axis out of range");
            _reduced[static_cast<size_t>(axis)] = true;
        }
        std::vector<int32_t> dims;
        // Reduced axes are dropped, or kept as 1 with keepDims; for example, [1,7,7,1280] over
        // axes 1 and 2 gives [1,1280], or [1,1,1,1280] with keepDims.
        for (size_t d = 0; d < in.dims.size(); ++d) {
            if (!_reduced[d]) {
                dims.push_back(in.dims[d]);
            } else if (node.options.keepDims) {
                dims.push_back(1);
            }
        }
        setOutput(g, *this, 0, dims);
    }

    void run(Graph& g, pthreadpool_t) override {
        const TfLiteTensor& in = input(g, *this, 0);
        TfLiteTensor& out = output(g, *this);
        // This call also fills _outer, _middle and _inner, which meanOverRange reads, so it must
        // come first.
        if (reducesOneRange(in)) {
            meanOverRange(in, out);
            return;
        }
        // With no axes reduced, outCount equals inCount, and each output is the mean of one
        // element, which copies the input.
        size_t outCount = elementCount(out.dims);
        size_t inCount = elementCount(in.dims);
        float* dst = f32(out);
        std::vector<double> sums(outCount, 0.0);
        const float* src = f32(in);
        // Walk the input in order and find each element's output position from its index.
        std::vector<int32_t> index(in.dims.size(), 0);
        for (size_t i = 0; i < inCount; ++i) {
            size_t o = 0;
            // o is the row-major index over the kept axes only, which matches the output layout;
            // for example, dims [2,3,4] reducing axis 1 map index [1,2,3] to 1*4 + 3 = 7.
            for (size_t d = 0; d < in.dims.size(); ++d) {
                if (!_reduced[d]) {
                    o = o * static_cast<size_t>(in.dims[d]) + static_cast<size_t>(index[d]);
                }
            }
            sums[o] += src[i];
            // Advances the index like an odometer, last axis fastest, so it follows the input's
            // memory order.
            for (size_t d = in.dims.size(); d-- > 0;) {
                if (++index[d] < in.dims[d])
                    break;
                index[d] = 0;
            }
        }
        // Every output gathers the same number of inputs, for example 24 / 8 = 3; an empty input
        // gives 0 here and all-zero outputs.
        double perOutput = outCount == 0 ? 0.0 : static_cast<double>(inCount) / outCount;
        for (size_t o = 0; o < outCount; ++o) {
            dst[o] = perOutput > 0 ? static_cast<float>(sums[o] / perOutput) : 0.0f;
        }
    }

private:
    // The usual case (height and width of NHWC) reduces one run of adjacent axes: the input is
    // then [outer, reduced, inner] and each output sums a strided column.
    bool reducesOneRange(const TfLiteTensor& in) {
        size_t first = _reduced.size(), last = 0, count = 0;
        for (size_t d = 0; d < _reduced.size(); ++d) {
            if (_reduced[d]) {
                first = std::min(first, d);
                last = d;
                ++count;
            }
        }
        // No flagged axis, or a gap between flags such as axes 0 and 2 of rank 3, falls back to
        // the general walk.
        if (count == 0 || last - first + 1 != count) {
            return false;
        }
        // For example, [1,7,7,1280] over axes 1 and 2 gives outer 1, middle 49 and inner 1280.
        _outer = _middle = _inner = 1;
        for (size_t d = 0; d < in.dims.size(); ++d) {
            size_t n = static_cast<size_t>(in.dims[d]);
            (d < first ? _outer : d <= last ? _middle : _inner) *= n;
        }
        return true;
    }

    void meanOverRange(const TfLiteTensor& in, TfLiteTensor& out) {
        const float* src = f32(in);
        float* dst = f32(out);
        // One running sum per inner position, cleared for each outer block.
        std::vector<double> sums(_inner);
        for (size_t o = 0; o < _outer; ++o) {
            std::fill(sums.begin(), sums.end(), 0.0);
            const float* block = src + o * _middle * _inner;
            for (size_t m = 0; m < _middle; ++m) {
                const float* row = block + m * _inner;
                for (size_t i = 0; i < _inner; ++i)
                    sums[i] += row[i];
            }
            for (size_t i = 0; i < _inner; ++i) {
                // A zero-size reduced range writes 0 instead of dividing by zero.
                dst[o * _inner + i] = _middle > 0 ? static_cast<float>(sums[i] / _middle) : 0.0f;
            }
        }
    }

    std::vector<bool> _reduced;
    // Set by reducesOneRange on every run and read only by meanOverRange.
    size_t _outer = 1, _middle = 1, _inner = 1;
};

}  // namespace

std::unique_ptr<Kernel> makeMean(const OperatorDef& def, int index) {
    return std::make_unique<MeanKernel>(def, index);
}

}  // namespace tflrt
