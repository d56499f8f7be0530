// AVERAGE_POOL_2D and MAX_POOL_2D. XNNPACK's average pooling counts only the cells inside the
// image at the borders, as TensorFlow Lite does. A 1x1 window is a strided copy, which XNNPACK
// refuses, so that case has a loop of its own.
#include <algorithm>

#include "../error.h"
#include "kernel_util.h"
#include "kernels.h"

namespace tflrt {
namespace {

// One kernel serves both pooling operators, and _average picks the XNNPACK operator in bind.
// prepare fixes the shapes, and bind builds the operator once the tensor pointers are known. run
// then either executes that operator or, for a 1x1 window, does the work in its own loop.
class PoolKernel : public Kernel {
public:
    PoolKernel(OperatorDef def, int index, bool average)
        : Kernel(std::move(def), index), _average(average) {}

    void prepare(Graph& g) override {
        requireOptions(*this, OptionsType::kPool2D);
        requireCounts(*this, 1, 1, 1);
        const TfLiteTensor& in = input(g, *this, 0);
        requireFloat(*this, in, "input");
        requireRank(*this, in, 4, "input");
        const OpOptions& o = node.options;
        _batch = in.dims[0];
        _inH = in.dims[1];
        _inW = in.dims[2];
        _channels = in.dims[3];
        // Zero batch or channel counts are rejected before they are multiplied into the size check
        // below.
        check(_batch > 0 && _channels > 0, where() + ": empty tensor");
        // These give the output size and the padding before and after along each axis; bind passes
        // them to XNNPACK and run uses them as loop bounds.
        _y = padAxis(*this, o.padding, _inH, o.filterH, o.strideH, 1);
        _x = padAxis(*this, o.padding, _inW, o.filterW, o.strideW, 1);
        size_t pixels = static_cast<size_t>(_batch) * _y.out * _x.out;
        // Caps output pixels times window cells; for example, batch 1, a 7x7 output and a 3x3
        // window give 49 * 9 = 441 entries.
        check(pixels * static_cast<size_t>(o.filterH) * static_cast<size_t>(o.filterW) <=
                  resourceLimits().maxIndirectionEntries,
              where() + ": pooling too large");
        // The returned range is discarded here, and bind computes it again.
        activationRange(*this, o.activation);
        setOutput(g, *this, 0, {_batch, _y.out, _x.out, _channels});
    }

    bool fusesActivation() const override { return true; }

    void bind(Graph& g, pthreadpool_t pool) override {
        const OpOptions& o = node.options;
        // lo and hi clamp every output, either inside XNNPACK or in run's loop, which is why
        // fusesActivation returns true.
        auto [lo, hi] = activationRange(*this, o.activation);
        _lo = lo;
        _hi = hi;
        // No operator is created for a 1x1 window, so _op stays null and run takes its own loop;
        // the _lo and _hi set above are still needed for that loop.
        if (o.filterH * o.filterW == 1) {
            return;
        }
        const float* in = f32(input(g, *this, 0));
        float* out = f32(output(g, *this));
        if (_average) {
            // XNNPACK takes the padding as top, right, bottom, left, then the window, the strides,
            // the channels, and the input and output pixel strides, which equal the channel count
            // in dense NHWC.
            checkXnn(*this,
                     xnn_create_average_pooling2d_nhwc_f32(
                         _y.before, _x.after, _y.after, _x.before, o.filterH, o.filterW, o.strideH,
                         o.strideW, _channels, _channels, _channels, lo, hi, 0, _op.out()),
                     "creating the average pooling");
            // Setup binds the batch, the input size and both buffer pointers into the operator, so
            // run only has to execute it.
            checkXnn(
                *this,
                xnn_setup_average_pooling2d_nhwc_f32(_op.get(), _batch, _inH, _inW, in, out, pool),
                "setting up the average pooling");
        } else {
            // Same arguments as the average case, plus a dilation of 1 on both axes.
            checkXnn(*this,
                     xnn_create_max_pooling2d_nhwc_f32(
                         _y.before, _x.after, _y.after, _x.before, o.filterH, o.filterW, o.strideH,
                         o.strideW, 1, 1, _channels, _channels, _channels, lo, hi, 0, _op.out()),
                     "creating the max pooling");
            checkXnn(*this,
                     xnn_setup_max_pooling2d_nhwc_f32(_op.get(), _batch, _inH, _inW, in, out, pool),
                     "setting up the max pooling");
        }
    }

    void run(Graph& g, pthreadpool_t pool) override {
        // A non-null operator means bind built one, that is, the window is larger than 1x1.
        if (_op.get() != nullptr) {
            checkXnn(*this, xnn_run_operator(_op.get(), pool), "running the pooling");
            return;
        }
        // 1x1 window: with SAME padding a 1-cell window never needs padding.
        const float* in = f32(input(g, *this, 0));
        float* out = f32(output(g, *this));
        const OpOptions& o = node.options;
        for (int32_t n = 0; n < _batch; ++n) {
            for (int32_t oy = 0; oy < _y.out; ++oy) {
                for (int32_t ox = 0; ox < _x.out; ++ox) {
                    // Output pixel (oy, ox) reads input pixel (oy*strideH, ox*strideW) with no
                    // padding offset; for example, strides 2, inW 8, 3 channels, n 0, oy 1, ox 2
                    // start at ((0 + 2)*8 + 4)*3 = 60 floats.
                    const float* src =
                        in +
                        ((static_cast<size_t>(n) * _inH + static_cast<size_t>(oy) * o.strideH) *
                             _inW +
                         static_cast<size_t>(ox) * o.strideW) *
                            _channels;
                    float* dst =
                        out + ((static_cast<size_t>(n) * _y.out + oy) * _x.out + ox) * _channels;
                    for (int32_t c = 0; c < _channels; ++c) {
                        // With a one-cell window, average and max both equal the input value, so
                        // only the clamp can change it.
                        dst[c] = std::min(std::max(src[c], _lo), _hi);
                    }
                }
            }
        }
    }

private:
    bool _average;
    int32_t _batch = 0, _inH = 0, _inW = 0, _channels = 0;
    float _lo = 0, _hi = 0;
    // Output size and before/after padding for height (_y) and width (_x), set in prepare.
    Padding1D _y, _x;
    // Owns the XNNPACK operator; it stays empty when the window is 1x1.
    XnnOperator _op;
};

}  // namespace

// Both factories build the same class, and the flag selects average (true) or max (false).
std::unique_ptr<Kernel> makeAveragePool2D(const OperatorDef& def, int index) {
    return std::make_unique<PoolKernel>(def, index, true);
}
std::unique_ptr<Kernel> makeMaxPool2D(const OperatorDef& def, int index) {
    return std::make_unique<PoolKernel>(def, index, false);
}

}  // namespace tflrt
