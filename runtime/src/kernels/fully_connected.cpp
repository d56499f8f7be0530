// FULLY_CONNECTED on XNNPACK: weights [N_out, K], the input flattened to [-1, K].
#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// Weights are [N_out, K]. Every K consecutive input floats form one row of the batch, whatever the
// input's rank.
class FullyConnectedKernel : public Kernel {
public:
    using Kernel::Kernel;

    void prepare(Graph& g) override {
        requireOptions(*this, OptionsType::kFullyConnected);
        requireCounts(*this, 2, 3, 1);
        // Only the default weights format, 0, is accepted.
        check(node.options.weightsFormat == 0, where() + ": shuffled weights are not supported");
        const TfLiteTensor& in = input(g, *this, 0);
        const TfLiteTensor& w = input(g, *this, 1);
        requireFloat(*this, in, "input");
        requireFloat(*this, w, "weights");
        requireRank(*this, w, 2, "weights");
        requireConstant(*this, w, "weights");
        _outputs = w.dims[0];
        _depth = w.dims[1];
        check(_outputs > 0 && _depth > 0, where() + ": empty weights");
        // The batch is the element count divided by the depth. Example: input [2, 5, 64] with
        // weights [10, 64] gives 640 elements and a batch of 10.
        size_t n = elementCount(in.dims);
        check(n > 0 && n % static_cast<size_t>(_depth) == 0,
              where() + ": input size is not a multiple of the weights' depth");
        _batch = n / static_cast<size_t>(_depth);
        checkOptionalBias(g, *this, 2, static_cast<size_t>(_outputs));
        activationRange(*this, node.options.activation);
        std::vector<int32_t> dims;
        // Continuing the example, keep_num_dims gives [2, 5, 10] and otherwise [10, 10]. The first
        // form needs the last input dimension to equal K.
        if (node.options.keepNumDims) {
            check(!in.dims.empty() && in.dims.back() == _depth,
                  where() + ": keep_num_dims needs the input's last dimension to be the depth");
            dims = in.dims;
            dims.back() = _outputs;
        } else {
            dims = {static_cast<int32_t>(_batch), _outputs};
        }
        setOutput(g, *this, 0, dims);
    }

    bool fusesActivation() const override { return true; }

    void bind(Graph& g, pthreadpool_t pool) override {
        auto [lo, hi] = activationRange(*this, node.options.activation);
        const float* bias = hasInput(*this, 2) ? f32(input(g, *this, 2)) : nullptr;
        // The arguments are input channels, output channels, then input and output row strides.
        // The strides equal the channel counts because rows are packed.
        checkXnn(
            *this,
            xnn_create_fully_connected_nc_f32(_depth, _outputs, _depth, _outputs,
                                              f32(input(g, *this, 1)), bias, lo, hi, 0, _op.out()),
            "creating the fully connected operator");
        checkXnn(*this,
                 xnn_setup_fully_connected_nc_f32(_op.get(), _batch, f32(input(g, *this, 0)),
                                                  f32(output(g, *this)), pool),
                 "setting up the fully connected operator");
    }

    void run(Graph&, pthreadpool_t pool) override {
        checkXnn(*this, xnn_run_operator(_op.get(), pool), "running the fully connected operator");
    }

    // One multiply-add per input float for each output. Example: batch 10, depth 64, 10 outputs
    // gives 6400.
    double multiplyAdds(const Graph&) const override {
        return static_cast<double>(_batch) * _depth * _outputs;
    }

private:
    int32_t _outputs = 0;
    int32_t _depth = 0;
    size_t _batch = 0;
    XnnOperator _op;
};

}  // namespace

std::unique_ptr<Kernel> makeFullyConnected(const OperatorDef& def, int index) {
    return std::make_unique<FullyConnectedKernel>(def, index);
}

}  // namespace tflrt
