// PAD with zeros on XNNPACK's constant pad; the paddings are a constant [rank, 2] tensor.
#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// prepare checks the input and stores the per-axis padding in _pre and _post; bind creates the
// XNNPACK operator and sets it up over the planned input and output pointers; run only launches
// it. bind must therefore follow prepare, and run must follow bind.
class PadKernel : public Kernel {
public:
    using Kernel::Kernel;

    void prepare(Graph& g) override {
        requireOptions(*this, OptionsType::kPad);
        requireCounts(*this, 2, 2, 1);
        const TfLiteTensor& in = input(g, *this, 0);
        const TfLiteTensor& paddings = input(g, *this, 1);
        requireFloat(*this, in, "input");
        size_t rank = in.dims.size();
        // XNNPACK's pad setup takes at most XNN_MAX_TENSOR_DIMS axes.
        check(rank >= 1 && rank <= XNN_MAX_TENSOR_DIMS, where() + ": rank must be 1 to 6");
        check(paddings.dims == std::vector<int32_t>{static_cast<int32_t>(rank), 2},
              where() + ": paddings must be [rank, 2]");
        // Row i of the [rank, 2] paddings holds axis i's count before at 2i and after at 2i+1; on
        // input dims [3, 4], paddings [[1, 2], [0, 0]] give an output of [6, 4].
        std::vector<int64_t> values = constantInts(*this, paddings, "paddings");
        std::vector<int32_t> dims(rank);
        _pre.resize(rank);
        _post.resize(rank);
        for (size_t i = 0; i < rank; ++i) {
            int64_t before = values[2 * i];
            int64_t after = values[2 * i + 1];
            // Capping each side at 2^20 keeps the sum below in a range that the int32 check can
            // test.
            check(before >= 0 && after >= 0 && before <= (1 << 20) && after <= (1 << 20),
                  where() + ": paddings out of range");
            int64_t d = in.dims[i] + before + after;
            check(d <= INT32_MAX, where() + ": padded size out of range");
            dims[i] = static_cast<int32_t>(d);
            _pre[i] = static_cast<size_t>(before);
            _post[i] = static_cast<size_t>(after);
        }
        setOutput(g, *this, 0, dims);
    }

    void bind(Graph& g, pthreadpool_t pool) override {
        const TfLiteTensor& in = input(g, *this, 0);
        auto shape = sizeDims(in.dims);
        const float zero = 0.0f;
        // The pad value is passed by address as the zero float.
        checkXnn(*this, xnn_create_constant_pad_nd_x32(&zero, 0, _op.out()), "creating PAD");
        // The input and output data pointers are fixed here, so they must already be the planned
        // memory, and run reuses them.
        checkXnn(*this,
                 xnn_setup_constant_pad_nd_x32(_op.get(), shape.size(), shape.data(), _pre.data(),
                                               _post.data(), in.data, output(g, *this).data, pool),
                 "setting up PAD");
    }

    void run(Graph&, pthreadpool_t pool) override {
        // The graph is not read: everything run needs was fixed at bind.
        checkXnn(*this, xnn_run_operator(_op.get(), pool), "running PAD");
    }

private:
    std::vector<size_t> _pre, _post;
    XnnOperator _op;
};

}  // namespace

std::unique_ptr<Kernel> makePad(const OperatorDef& def, int index) {
    return std::make_unique<PadKernel>(def, index);
}

}  // namespace tflrt
