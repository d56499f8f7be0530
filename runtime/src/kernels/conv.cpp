// CONV_2D and DEPTHWISE_CONV_2D on XNNPACK's NHWC convolution. Both take TensorFlow Lite's
// weight layouts as they are: [O, KH, KW, I] and [1, KH, KW, C * M].
#include <limits>

#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// One class serves both convolutions. _depthwise, fixed by the factory, selects the options type,
// the weight layout checks and the grouping passed to XNNPACK.
class ConvKernel : public Kernel {
public:
    ConvKernel(OperatorDef def, int index, bool depthwise)
        : Kernel(std::move(def), index), _depthwise(depthwise) {}

    void prepare(Graph& g) override {
        requireOptions(*this, _depthwise ? OptionsType::kDepthwiseConv2D : OptionsType::kConv2D);
        requireCounts(*this, 2, 3, 1);
        const TfLiteTensor& in = input(g, *this, 0);
        const TfLiteTensor& w = input(g, *this, 1);
        requireFloat(*this, in, "input");
        requireFloat(*this, w, "weights");
        requireRank(*this, in, 4, "input");
        requireRank(*this, w, 4, "weights");
        // The weights pointer is handed to XNNPACK when the operator is created in bind, so the
        // weights must be constant rather than an activation.
        requireConstant(*this, w, "weights");
        const OpOptions& o = node.options;
        _batch = in.dims[0];
        _inH = in.dims[1];
        _inW = in.dims[2];
        _inC = in.dims[3];
        _kH = w.dims[1];
        _kW = w.dims[2];
        // For depthwise, the weights are [1, KH, KW, C*M]. Example: 32 input channels with weights
        // [1, 3, 3, 64] give 64 output channels, a multiplier of 2.
        if (_depthwise) {
            check(w.dims[0] == 1, where() + ": depthwise weights must be [1, KH, KW, C*M]");
            _outC = w.dims[3];
            // The multiplier comes from the shapes: newer files leave the option field stale.
            check(_inC > 0 && _outC % _inC == 0,
                  where() + ": output channels are not a multiple of the input channels");
        } else {
            check(w.dims[3] == _inC, where() + ": weights do not match the input channels");
            _outC = w.dims[0];
        }
        check(_batch > 0 && _outC > 0 && _inC > 0, where() + ": empty tensor");
        checkOptionalBias(g, *this, 2, static_cast<size_t>(_outC));
        // padAxis returns each axis's output size (.out) and its padding before and after, from
        // the padding mode, kernel, stride and dilation.
        _y = padAxis(*this, o.padding, _inH, _kH, o.strideH, o.dilationH);
        _x = padAxis(*this, o.padding, _inW, _kW, o.strideW, o.dilationW);
        // The check caps the output pixels times the kernel taps. Example: batch 1, a 112 x 112
        // output and a 3 x 3 kernel give 112 * 112 * 9 = 112896 entries.
        size_t taps = static_cast<size_t>(_kH) * static_cast<size_t>(_kW);
        size_t pixels = static_cast<size_t>(_batch) * _y.out * _x.out;
        check(pixels * taps <= resourceLimits().maxIndirectionEntries,
              where() + ": convolution too large");
        activationRange(*this, o.activation);
        setOutput(g, *this, 0, {_batch, _y.out, _x.out, _outC});
    }

    // Returning true lets the interpreter fold a following plain activation into this operator's
    // clamp range.
    bool fusesActivation() const override { return true; }

    void bind(Graph& g, pthreadpool_t pool) override {
        const OpOptions& o = node.options;
        auto [lo, hi] = activationRange(*this, o.activation);
        const float* bias = hasInput(*this, 2) ? f32(input(g, *this, 2)) : nullptr;
        const float* weights = f32(input(g, *this, 1));
        // Depthwise runs as C groups of 1 input and M outputs; a regular convolution is one group
        // of all channels. Example: C = 32, outC = 64 gives 32 groups, 1 in, 2 out each.
        uint32_t groups = _depthwise ? _inC : 1;
        size_t groupIn = _depthwise ? 1 : _inC;
        size_t groupOut = _depthwise ? _outC / _inC : _outC;
        // XNNPACK takes padding as top, right, bottom, left, hence the order _y.before, _x.after,
        // _y.after, _x.before. _inC and _outC are the pixel strides.
        checkXnn(*this,
                 xnn_create_convolution2d_nhwc_f32(
                     _y.before, _x.after, _y.after, _x.before, _kH, _kW, o.strideH, o.strideW,
                     o.dilationH, o.dilationW, groups, groupIn, groupOut, _inC, _outC, weights,
                     bias, lo, hi, _depthwise ? XNN_FLAG_DEPTHWISE_CONVOLUTION : 0, _op.out()),
                 "creating the convolution");
        // Setup fixes the input and output addresses, so bind must run once the tensors' data
        // pointers are final.
        checkXnn(
            *this,
            xnn_setup_convolution2d_nhwc_f32(_op.get(), _batch, _inH, _inW, f32(input(g, *this, 0)),
                                             f32(output(g, *this)), pool),
            "setting up the convolution");
    }

    void run(Graph&, pthreadpool_t pool) override {
        checkXnn(*this, xnn_run_operator(_op.get(), pool), "running the convolution");
    }

    // Each output takes KH * KW multiply-adds per input channel it reads: all C channels for a
    // regular convolution, one for depthwise. Example: 3 x 3 with C = 32 gives 288.
    double multiplyAdds(const Graph&) const override {
        double perOutput = static_cast<double>(_kH) * _kW * (_depthwise ? 1 : _inC);
        return perOutput * _batch * _y.out * _x.out * _outC;
    }

private:
    bool _depthwise;
    int32_t _batch = 0, _inH = 0, _inW = 0, _inC = 0, _kH = 0, _kW = 0, _outC = 0;
    Padding1D _y, _x;
    XnnOperator _op;
};

}  // namespace

std::unique_ptr<Kernel> makeConv2D(const OperatorDef& def, int index) {
    return std::make_unique<ConvKernel>(def, index, false);
}
std::unique_ptr<Kernel> makeDepthwiseConv2D(const OperatorDef& def, int index) {
    return std::make_unique<ConvKernel>(def, index, true);
}

}  // namespace tflrt
