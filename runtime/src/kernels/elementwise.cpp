// ADD and MUL with NumPy-style broadcasting on XNNPACK's N-dimensional operators.
#include <algorithm>

#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// One class for ADD and MUL; _multiply, set by the factory, picks the options type and the XNNPACK
// operator.
class BinaryKernel : public Kernel {
public:
    BinaryKernel(OperatorDef def, int index, bool multiply)
        : Kernel(std::move(def), index), _multiply(multiply) {}

    void prepare(Graph& g) override {
        requireOptions(*this, _multiply ? OptionsType::kMul : OptionsType::kAdd);
        requireCounts(*this, 2, 2, 1);
        const TfLiteTensor& a = input(g, *this, 0);
        const TfLiteTensor& b = input(g, *this, 1);
        requireFloat(*this, a, "input");
        requireFloat(*this, b, "input");
        check(a.dims.size() <= XNN_MAX_TENSOR_DIMS && b.dims.size() <= XNN_MAX_TENSOR_DIMS,
              where() + ": rank above 6");
        // Shapes are aligned at the right, and missing leading dimensions count as 1. Example: [2,
        // 1, 3] and [4, 1] give rank 3 with b read as [1, 4, 1], so the output is [2, 4, 3].
        size_t rank = std::max(a.dims.size(), b.dims.size());
        std::vector<int32_t> dims(rank);
        for (size_t i = 0; i < rank; ++i) {
            int32_t da = i < rank - a.dims.size() ? 1 : a.dims[i - (rank - a.dims.size())];
            int32_t db = i < rank - b.dims.size() ? 1 : b.dims[i - (rank - b.dims.size())];
            check(da == db || da == 1 || db == 1, where() + ": input shapes do not broadcast");
            // Where da is 1 the output takes db, which also covers both being 1.
            dims[i] = da == 1 ? db : da;
        }
        activationRange(*this, node.options.activation);
        setOutput(g, *this, 0, dims);
    }

    // Returning true lets a following plain activation fold into the lo/hi range below.
    bool fusesActivation() const override { return true; }

    void bind(Graph& g, pthreadpool_t pool) override {
        auto [lo, hi] = activationRange(*this, node.options.activation);
        const TfLiteTensor& a = input(g, *this, 0);
        const TfLiteTensor& b = input(g, *this, 1);
        // XNNPACK gets the original unbroadcast shapes and broadcasts them itself. prepare's
        // output shape follows the same rule.
        auto shapeA = sizeDims(a.dims);
        auto shapeB = sizeDims(b.dims);
        if (_multiply) {
            // Creation and setup both happen in bind, after the input and output addresses are
            // final.
            checkXnn(*this, xnn_create_multiply_nd_f32(lo, hi, 0, _op.out()), "creating MUL");
            checkXnn(*this,
                     xnn_setup_multiply_nd_f32(_op.get(), shapeA.size(), shapeA.data(),
                                               shapeB.size(), shapeB.data(), f32(a), f32(b),
                                               f32(output(g, *this)), pool),
                     "setting up MUL");
        } else {
            checkXnn(*this, xnn_create_add_nd_f32(lo, hi, 0, _op.out()), "creating ADD");
            checkXnn(
                *this,
                xnn_setup_add_nd_f32(_op.get(), shapeA.size(), shapeA.data(), shapeB.size(),
                                     shapeB.data(), f32(a), f32(b), f32(output(g, *this)), pool),
                "setting up ADD");
        }
    }

    void run(Graph&, pthreadpool_t pool) override {
        checkXnn(*this, xnn_run_operator(_op.get(), pool), "running");
    }

private:
    bool _multiply;
    XnnOperator _op;
};

}  // namespace

std::unique_ptr<Kernel> makeAdd(const OperatorDef& def, int index) {
    return std::make_unique<BinaryKernel>(def, index, false);
}
std::unique_ptr<Kernel> makeMul(const OperatorDef& def, int index) {
    return std::make_unique<BinaryKernel>(def, index, true);
}

}  // namespace tflrt
