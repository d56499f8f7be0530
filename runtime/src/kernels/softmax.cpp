// SOFTMAX over the last axis with the options' beta; a plain loop, the score vectors are short.
#include <algorithm>
#include <cmath>

#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// Turns each row along the last axis into probabilities: the exp of beta times the shifted logit,
// divided by the row's sum.
class SoftmaxKernel : public Kernel {
public:
    using Kernel::Kernel;

    void prepare(Graph& g) override {
        requireOptions(*this, OptionsType::kSoftmax);
        requireCounts(*this, 1, 1, 1);
        const TfLiteTensor& in = input(g, *this, 0);
        requireFloat(*this, in, "input");
        check(!in.dims.empty() && in.dims.back() > 0, where() + ": input must have a last axis");
        setOutput(g, *this, 0, in.dims);
    }

    void run(Graph& g, pthreadpool_t) override {
        const TfLiteTensor& in = input(g, *this, 0);
        TfLiteTensor& out = output(g, *this);
        size_t depth = static_cast<size_t>(in.dims.back());
        // prepare guarantees depth > 0, so this divides the element count evenly.
        size_t rows = elementCount(in.dims) / depth;
        const float beta = node.options.beta;
        for (size_t r = 0; r < rows; ++r) {
            const float* x = f32(in) + r * depth;
            float* y = f32(out) + r * depth;
            // Subtracting the row maximum keeps exp at most 1 for a positive beta, and the common
            // factor cancels in the division; for example, x = [1,2] with beta 1 gives [e^-1, 1] /
            // 1.368 = [0.269, 0.731].
            float top = *std::max_element(x, x + depth);
            float sum = 0.0f;
            for (size_t i = 0; i < depth; ++i) {
                y[i] = std::exp((x[i] - top) * beta);
                sum += y[i];
            }
            for (size_t i = 0; i < depth; ++i)
                y[i] /= sum;
        }
    }
};

}  // namespace

std::unique_ptr<Kernel> makeSoftmax(const OperatorDef& def, int index) {
    return std::make_unique<SoftmaxKernel>(def, index);
}

}  // namespace tflrt
