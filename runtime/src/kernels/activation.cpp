// RELU, RELU6, RELU_N1_TO_1 (XNNPACK clamp), LOGISTIC (sigmoid) and HARD_SWISH, over the tensor
// as one row. Where such an operator directly follows one that clamps its own output, the
// interpreter folds it away and this kernel never runs.
#include <limits>

#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// One kernel for all five activation opcodes. bind chooses the XNNPACK operator from the opcode:
// LOGISTIC and HARD_SWISH have their own operators, and every other opcode becomes a clamp.
class ActivationKernel : public Kernel {
public:
    using Kernel::Kernel;

    void prepare(Graph& g) override {
        requireCounts(*this, 1, 1, 1);
        const TfLiteTensor& in = input(g, *this, 0);
        requireFloat(*this, in, "input");
        // The whole tensor is treated as one row of _count channels. That is why bind passes
        // _count as the channel count and as both strides, with a batch of 1.
        _count = elementCount(in.dims);
        setOutput(g, *this, 0, in.dims);
    }

    void bind(Graph& g, pthreadpool_t pool) override {
        // For an empty tensor no operator is created. _op then stays null, and run checks for
        // that.
        if (_count == 0) {
            return;
        }
        const float* in = f32(input(g, *this, 0));
        float* out = f32(output(g, *this));
        constexpr float inf = std::numeric_limits<float>::infinity();
        switch (static_cast<Op>(node.opcode)) {
            case Op::kLogistic:
                checkXnn(*this, xnn_create_sigmoid_nc_f32(_count, _count, _count, 0, _op.out()),
                         "creating LOGISTIC");
                checkXnn(*this, xnn_setup_sigmoid_nc_f32(_op.get(), 1, in, out, pool),
                         "setting up LOGISTIC");
                return;
            case Op::kHardSwish:
                checkXnn(*this, xnn_create_hardswish_nc_f32(_count, _count, _count, 0, _op.out()),
                         "creating HARD_SWISH");
                checkXnn(*this, xnn_setup_hardswish_nc_f32(_op.get(), 1, in, out, pool),
                         "setting up HARD_SWISH");
                return;
            default:
                break;
        }
        // Plain RELU is the range [0, inf). RELU6 lowers the upper bound to give [0, 6], and
        // RELU_N1_TO_1 gives [-1, 1]. Any other opcode that reaches this point also gets the RELU
        // range.
        float lo = 0.0f, hi = inf;
        if (static_cast<Op>(node.opcode) == Op::kRelu6) {
            hi = 6.0f;
        } else if (static_cast<Op>(node.opcode) == Op::kReluN1To1) {
            lo = -1.0f;
            hi = 1.0f;
        }
        checkXnn(*this, xnn_create_clamp_nc_f32(_count, _count, _count, lo, hi, 0, _op.out()),
                 "creating the clamp");
        checkXnn(*this, xnn_setup_clamp_nc_f32(_op.get(), 1, in, out, pool),
                 "setting up the clamp");
    }

    void run(Graph&, pthreadpool_t pool) override {
        // _op is null only when bind returned early on an empty tensor. Then there is nothing to
        // compute.
        if (_op.get() != nullptr) {
            checkXnn(*this, xnn_run_operator(_op.get(), pool), "running");
        }
    }

private:
    // Element count of the input, which is also that of the output. It is set in prepare and read
    // in bind.
    size_t _count = 0;
    XnnOperator _op;
};

}  // namespace

std::unique_ptr<Kernel> makeActivation(const OperatorDef& def, int index) {
    return std::make_unique<ActivationKernel>(def, index);
}

}  // namespace tflrt
