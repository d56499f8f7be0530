// Each kernel on a small model written by the model writer, against results worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "model_builder.h"
#include "test_util.h"

namespace {

using namespace tflrt_test;
using namespace tflrt::writer;

// Builds `b` (inputs already set), feeds `inputs` and returns output 0.
std::vector<float> run(const ModelBuilder& b, const std::vector<std::vector<float>>& inputs) {
    // Serializes the builder's model; bytes is declared first, so it is destroyed after model and
    // interpreter.
    std::vector<uint8_t> bytes = b.finish();
    ModelPtr model(TfLiteModelCreate(bytes.data(), bytes.size()));
    EXPECT_NE(model, nullptr);
    // On a failed load this returns an empty vector, so the caller's size check in expectNear
    // fails instead of a null interpreter being used.
    if (model == nullptr)
        return {};
    InterpreterPtr interpreter(TfLiteInterpreterCreate(model.get(), nullptr));
    EXPECT_NE(interpreter, nullptr);
    if (interpreter == nullptr)
        return {};
    // Vector entry i goes to interpreter input i; each copy is sized as the float count times 4
    // bytes.
    for (size_t i = 0; i < inputs.size(); ++i) {
        TfLiteTensor* t = TfLiteInterpreterGetInputTensor(interpreter.get(), static_cast<int>(i));
        EXPECT_EQ(TfLiteTensorCopyFromBuffer(t, inputs[i].data(), inputs[i].size() * 4), kTfLiteOk);
    }
    EXPECT_EQ(TfLiteInterpreterInvoke(interpreter.get()), kTfLiteOk);
    const TfLiteTensor* out = TfLiteInterpreterGetOutputTensor(interpreter.get(), 0);
    // The element count is the output's byte size divided by 4, so the output is read as float.
    std::vector<float> values(TfLiteTensorByteSize(out) / 4);
    TfLiteTensorCopyToBuffer(out, values.data(), values.size() * 4);
    return values;
}

// Absolute tolerance, 1e-5 by default; a size mismatch stops the comparison before any element is
// read.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, float tol = 1e-5f) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], tol) << "at " << i;
}

// Consecutive values from start, so iota(16) is 1..16.
std::vector<float> iota(size_t n, float start = 1.0f) {
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = start + static_cast<float>(i);
    return v;
}

// Single-operator model: one float input of `inShape`, constants added by `addConstants`.
struct OneOp {
    ModelBuilder b;
    int32_t in = 0;
    int32_t out = 0;
    // Registers the two activations and makes them the model's only input and output; each test
    // then adds its constants and a single operator.
    OneOp(std::vector<int32_t> inShape, std::vector<int32_t> outShape) {
        in = b.addActivation("in", std::move(inShape));
        out = b.addActivation("out", std::move(outShape));
        b.setInputs({in});
        b.setOutputs({out});
    }
};

TEST(Kernels, ConvSamePaddingPutsTheOddPixelAfter) {
    // 4x4 input, 2x2 all-ones kernel, stride 2, SAME: out 2x2, total padding 0 per axis, so no
    // padding at all; with a 3x3 kernel, total padding 1, all of it after (bottom/right).
    OneOp m({1, 4, 4, 1}, {1, 2, 2, 1});
    // A 3x3 all-ones kernel makes each output its window sum plus the 0.5 bias; (1,1) sums only
    // 11, 12, 15 and 16 because its third row and column lie in the padding.
    int32_t w = m.b.addConstant("w", {1, 3, 3, 1}, std::vector<float>(9, 1.0f));
    int32_t bias = m.b.addConstant("b", {1}, {0.5f});
    // Field 0 is padding (0 = SAME here) and fields 1 and 2 are strides of 2; no fused activation
    // is set.
    m.b.addOperator({op::kConv2D,
                     {m.in, w, bias},
                     {m.out},
                     options::kConv2D,
                     {OptionField::i8(0, 0), OptionField::i32(1, 2), OptionField::i32(2, 2)}});
    // Input 1..16 row-major. Output (0,0) covers rows 0-2, cols 0-2; (1,1) rows 2-3, cols 2-3
    // plus padding after.
    expectNear(run(m.b, {iota(16)}),
               {1 + 2 + 3 + 5 + 6 + 7 + 9 + 10 + 11 + 0.5f, 3 + 4 + 7 + 8 + 11 + 12 + 0.5f,
                9 + 10 + 11 + 13 + 14 + 15 + 0.5f, 11 + 12 + 15 + 16 + 0.5f});
}

TEST(Kernels, ConvValidWithDilationAndFusedRelu6) {
    OneOp m({1, 3, 3, 2}, {1, 1, 1, 2});
    // Kernel 2x2 dilated by 2 touches the corners; output channel 0 sums channel 0, output 1
    // subtracts channel 1.
    std::vector<float> w(2 * 2 * 2 * 2, 0.0f);
    // Weights are laid out [out][h][w][in], giving index out*8 + k*2 + in with k = h*2 + w; output
    // 0 reads only input channel 0, and output 1 reads only channel 1.
    for (int k = 0; k < 4; ++k) {
        w[static_cast<size_t>(0 * 8 + k * 2 + 0)] = 1.0f;
        w[static_cast<size_t>(1 * 8 + k * 2 + 1)] = -1.0f;
    }
    int32_t wt = m.b.addConstant("w", {2, 2, 2, 2}, w);
    // Options: VALID padding, stride 1, fused RELU6 (field 3 = 3) and dilation 2 on both axes, so
    // the 2x2 kernel spans the whole 3x3 input and yields one pixel.
    m.b.addOperator({op::kConv2D,
                     {m.in, wt, -1},
                     {m.out},
                     options::kConv2D,
                     {OptionField::i8(0, 1), OptionField::i32(1, 1), OptionField::i32(2, 1),
                      OptionField::i8(3, 3), OptionField::i32(4, 2), OptionField::i32(5, 2)}});
    std::vector<float> in(18, 0.0f);
    // Pixels 0, 2, 6 and 8 are the corners of the 3x3 grid in row-major order; the interleaved
    // index is pixel*2 + channel.
    for (int p : {0, 2, 6, 8}) {
        in[static_cast<size_t>(p * 2)] = 1.0f;       // corners of channel 0: sum 4
        in[static_cast<size_t>(p * 2 + 1)] = -0.5f;  // channel 1: -(-2) = 2
    }
    expectNear(run(m.b, {in}), {4.0f, 2.0f});
    // run builds a fresh model and interpreter from the same builder, so this second call differs
    // only in the changed input.
    in[0] = 10.0f;  // sum 13, clamped to 6
    expectNear(run(m.b, {in}), {6.0f, 2.0f});
}

TEST(Kernels, DepthwiseWithMultiplierTwo) {
    // Channel c*2+m of the output uses input channel c. 1x1 kernel: out = in * w + b.
    OneOp m({1, 1, 2, 2}, {1, 1, 2, 4});
    int32_t w = m.b.addConstant("w", {1, 1, 1, 4}, {1, 2, 3, 4});
    int32_t bias = m.b.addConstant("b", {4}, {0, 0, 0, 100});
    m.b.addOperator({op::kDepthwiseConv2D,
                     {m.in, w, bias},
                     {m.out},
                     options::kDepthwiseConv2D,
                     {OptionField::i8(0, 1), OptionField::i32(1, 1), OptionField::i32(2, 1),
                      OptionField::i32(3, 1)}});  // stale multiplier: the shapes say 2
    // With the multiplier taken from the shapes, pixel (1, 10) gives 1*1, 1*2, 10*3 and 10*4+100,
    // which are 1, 2, 30 and 140; pixel (2, 20) gives 2, 4, 60 and 180.
    expectNear(run(m.b, {{1, 10, 2, 20}}), {1, 2, 30, 140, 2, 4, 60, 180});
}

TEST(Kernels, AveragePoolCountsOnlyCellsInsideTheImage) {
    OneOp m({1, 3, 3, 1}, {1, 3, 3, 1});
    // Options: SAME padding, stride 1 and a 3x3 filter, so every cell's window is clipped to the
    // image.
    m.b.addOperator({op::kAveragePool2D,
                     {m.in},
                     {m.out},
                     options::kPool2D,
                     {OptionField::i8(0, 0), OptionField::i32(1, 1), OptionField::i32(2, 1),
                      OptionField::i32(3, 3), OptionField::i32(4, 3)}});
    // Corner (0,0) averages the 4 cells 1,2,4,5; the edge (0,1) the 6 cells of rows 0-1.
    std::vector<float> got = run(m.b, {iota(9)});
    // The centre averages all nine cells to 45/9 = 5; dividing the corner by the full window size
    // would give 12/9 instead of 3.
    expectNear(got, {3.0f, 3.5f, 4.0f, 4.5f, 5.0f, 5.5f, 6.0f, 6.5f, 7.0f});
}

TEST(Kernels, MaxPoolAndOneCellPool) {
    {
        OneOp m({1, 4, 4, 1}, {1, 2, 2, 1});
        m.b.addOperator({op::kMaxPool2D,
                         {m.in},
                         {m.out},
                         options::kPool2D,
                         {OptionField::i8(0, 0), OptionField::i32(1, 2), OptionField::i32(2, 2),
                          OptionField::i32(3, 2), OptionField::i32(4, 2)}});
        // Each 2x2 block's maximum is its bottom-right cell: 6, 8, 14 and 16.
        expectNear(run(m.b, {iota(16)}), {6, 8, 14, 16});
    }
    {
        // A 1x1 window with stride 2 is a subsample, with the fused clamp.
        OneOp m({1, 4, 4, 1}, {1, 2, 2, 1});
        m.b.addOperator({op::kMaxPool2D,
                         {m.in},
                         {m.out},
                         options::kPool2D,
                         {OptionField::i8(0, 1), OptionField::i32(1, 2), OptionField::i32(2, 2),
                          OptionField::i32(3, 1), OptionField::i32(4, 1), OptionField::i8(5, 3)}});
        // VALID 1x1 windows at stride 2 pick cells 1, 3, 9 and 11; RELU6 (field 5 = 3) clamps the
        // last two to 6.
        expectNear(run(m.b, {iota(16)}), {1, 3, 6, 6});
    }
}

TEST(Kernels, SoftmaxWithBeta) {
    OneOp m({1, 3}, {1, 3});
    m.b.addOperator(
        {op::kSoftmax, {m.in}, {m.out}, options::kSoftmax, {OptionField::f32(0, 2.0f)}});
    float e0 = 1.0f, e1 = std::exp(2.0f), e2 = std::exp(4.0f), s = e0 + e1 + e2;
    // Beta scales the logits before the exponential, so inputs 0, 1 and 2 become exp(0), exp(2)
    // and exp(4), each divided by their sum.
    expectNear(run(m.b, {{0.0f, 1.0f, 2.0f}}), {e0 / s, e1 / s, e2 / s});
}

TEST(Kernels, MeanOverAxesWithAndWithoutKeepDims) {
    struct Case {
        std::vector<int32_t> axes;
        bool keepDims;
        std::vector<int32_t> outShape;
        std::vector<float> want;
    };
    // Input [1, 2, 3] holding 1..6.
    const Case cases[] = {
        {{1, 2}, false, {1}, {3.5f}},
        {{-1}, true, {1, 2, 1}, {2.0f, 5.0f}},
        {{1}, false, {1, 3}, {2.5f, 3.5f, 4.5f}},
        {{0, 2}, false, {2}, {2.0f, 5.0f}},  // axes not adjacent
    };
    for (const Case& c : cases) {
        OneOp m({1, 2, 3}, c.outShape);
        // The axes go in as a 1-D int32 constant whose length is the number of axes; options field
        // 0 is keep_dims.
        int32_t axes = m.b.addInt32Constant("axes", {static_cast<int32_t>(c.axes.size())}, c.axes);
        m.b.addOperator({op::kMean,
                         {m.in, axes},
                         {m.out},
                         options::kReducer,
                         {OptionField::i8(0, c.keepDims ? 1 : 0)}});
        // The input is [[1,2,3],[4,5,6]]; axis -1 means axis 2, giving the row means 2 and 5.
        // Reducing axis 0, which has size 1, together with axis 2 gives the same means.
        expectNear(run(m.b, {iota(6)}), c.want);
    }
}

TEST(Kernels, ElementwiseWithBroadcastAndActivations) {
    {
        // [1,2,2] + [2] broadcast, fused RELU_N1_TO_1.
        OneOp m({1, 2, 2}, {1, 2, 2});
        int32_t c = m.b.addConstant("c", {2}, {-5.0f, 0.25f});
        m.b.addOperator({op::kAdd, {m.in, c}, {m.out}, options::kAdd, {OptionField::i8(0, 2)}});
        // Trace: 1-5 = -4 clamps to -1, 0.5+0.25 = 0.75, 4.5-5 = -0.5, and -3+0.25 = -2.75 clamps
        // to -1.
        expectNear(run(m.b, {{1.0f, 0.5f, 4.5f, -3.0f}}), {-1.0f, 0.75f, -0.5f, -1.0f});
    }
    {
        OneOp m({2, 2}, {2, 2});
        int32_t c = m.b.addConstant("c", {2, 1}, {2.0f, -1.0f});
        m.b.addOperator({op::kMul, {m.in, c}, {m.out}, options::kMul, {}});
        // The [2,1] constant broadcasts along columns: row 0 is doubled to 2, 4 and row 1 is
        // negated to -3, -4; an empty option list means no fused activation.
        expectNear(run(m.b, {{1, 2, 3, 4}}), {2, 4, -3, -4});
    }
    struct Unary {
        int32_t opcode;
        std::vector<float> want;
    };
    const std::vector<float> x = {-4.0f, -1.0f, 0.5f, 7.0f};
    // Hard swish is x * relu6(x + 3) / 6: -4 gives 0, -1 gives -1*2/6, and 7 gives 7*6/6 = 7.
    const Unary unary[] = {
        {op::kRelu, {0, 0, 0.5f, 7}},
        {op::kRelu6, {0, 0, 0.5f, 6}},
        {op::kReluN1To1, {-1, -1, 0.5f, 1}},
        {op::kLogistic,
         {1 / (1 + std::exp(4.0f)), 1 / (1 + std::exp(1.0f)), 1 / (1 + std::exp(-0.5f)),
          1 / (1 + std::exp(-7.0f))}},
        {op::kHardSwish, {0.0f, -1.0f * 2 / 6, 0.5f * 3.5f / 6, 7.0f}},
    };
    for (const Unary& u : unary) {
        OneOp m({4}, {4});
        m.b.addOperator({u.opcode, {m.in}, {m.out}, options::kNone, {}});
        // The looser 1e-4 tolerance covers the values built from exponentials.
        expectNear(run(m.b, {x}), u.want, 1e-4f);
    }
}

TEST(Kernels, PadReshapeConcatenationAndFullyConnected) {
    {
        OneOp m({1, 2, 1}, {1, 3, 3});
        // Paddings are [before, after] per dimension: one row before on axis 1 and two columns
        // after on axis 2 turn [1,2,1] into [1,3,3], leaving 5 and 6 in column 0 of rows 1 and 2.
        int32_t p = m.b.addInt32Constant("p", {3, 2}, {0, 0, 1, 0, 0, 2});
        m.b.addOperator({op::kPad, {m.in, p}, {m.out}, options::kPad, {}});
        expectNear(run(m.b, {{5, 6}}), {0, 0, 0, 5, 0, 0, 6, 0, 0});
    }
    {
        // RESHAPE with a -1, then CONCATENATION along a negative axis with a constant.
        ModelBuilder b;
        int32_t in = b.addActivation("in", {1, 2, 2});
        // The -1 is inferred as 4 elements over the other dimension of 1, giving [4,1] to match
        // mid.
        int32_t shape = b.addInt32Constant("shape", {2}, {-1, 1});
        int32_t mid = b.addActivation("mid", {4, 1});
        int32_t c = b.addConstant("c", {4, 1}, {9, 8, 7, 6});
        int32_t out = b.addActivation("out", {4, 2});
        b.addOperator({op::kReshape, {in, shape}, {mid}, options::kReshape, {}});
        b.addOperator({op::kConcatenation,
                       {mid, c},
                       {out},
                       options::kConcatenation,
                       {OptionField::i32(0, -1)}});
        b.setInputs({in});
        b.setOutputs({out});
        // Axis -1 is the last axis, so each output row pairs a reshaped input value with the
        // constant from the same row.
        expectNear(run(b, {{1, 2, 3, 4}}), {1, 9, 2, 8, 3, 7, 4, 6});
    }
    {
        // [1,2,3] flattened to two rows of depth 3, keep_num_dims gives [1,2,2].
        OneOp m({1, 2, 3}, {1, 2, 2});
        int32_t w = m.b.addConstant("w", {2, 3}, {1, 0, 0, 1, 1, 1});
        int32_t bias = m.b.addConstant("b", {2}, {0, -10});
        // Field 0 = 1 fuses RELU, and field 2 = 1 keeps the leading dimensions, so the output
        // stays [1,2,2] rather than [2,2].
        m.b.addOperator({op::kFullyConnected,
                         {m.in, w, bias},
                         {m.out},
                         options::kFullyConnected,
                         {OptionField::i8(0, 1), OptionField::i8(2, 1)}});
        // Row [1,2,3] gives 1, and 6-10 = -4 clamped to 0; row [4,5,6] gives 4 and 15-10 = 5.
        expectNear(run(m.b, {iota(6)}), {1, 0, 4, 5});
    }
}

TEST(Kernels, DequantizeFloat16IncludingSubnormalsAndInt8PerChannel) {
    {
        // 0x0001 is the smallest subnormal 2^-24, 0x03FF the largest, 0x8400 = -2^-14.
        OneOp m({}, {5});
        TensorSpec half{"h", {5}, tensor_type::kFloat16, {}, {}, -1};
        for (uint16_t v : {uint16_t{0x0001}, uint16_t{0x03FF}, uint16_t{0x8400}, uint16_t{0x3C00},
                           uint16_t{0xC000}}) {
            // Each half is stored low byte first.
            half.data.push_back(static_cast<uint8_t>(v & 0xFF));
            half.data.push_back(static_cast<uint8_t>(v >> 8));
        }
        int32_t h = m.b.addTensor(half);
        // Clearing the inputs leaves a model with no inputs; the constant half tensor is the only
        // source, so run gets an empty input list.
        m.b.setInputs({});
        m.b.addOperator({op::kDequantize, {h}, {m.out}, options::kNone, {}});
        std::vector<float> got = run(m.b, {});
        ASSERT_EQ(got.size(), 5u);
        // Exact equality holds because each expected value is a power of two, or 1023 times one,
        // and all are exact in float.
        EXPECT_EQ(got[0], std::ldexp(1.0f, -24));
        EXPECT_EQ(got[1], std::ldexp(1023.0f, -24));
        EXPECT_EQ(got[2], -std::ldexp(1.0f, -14));
        EXPECT_EQ(got[3], 1.0f);
        EXPECT_EQ(got[4], -2.0f);
    }
    {
        // Per-channel int8 weights along dimension 0 feeding a convolution.
        OneOp m({1, 1, 1, 2}, {1, 1, 1, 2});
        // Scales 0.5 and 2.0 with zero points 1 and -1, quantized along dimension 0, the
        // output-channel axis of the convolution weights.
        TensorSpec q{"q", {2, 1, 1, 2}, tensor_type::kInt8, {}, {{0.5f, 2.0f}, {1, -1}, 0}, -1};
        for (int8_t v : {int8_t{3}, int8_t{1}, int8_t{-1}, int8_t{0}}) {
            q.data.push_back(static_cast<uint8_t>(v));
        }
        int32_t qt = m.b.addTensor(q);
        int32_t w = m.b.addActivation("w", {2, 1, 1, 2});
        // The dequantize operator is added before the convolution that reads its output w.
        m.b.addOperator({op::kDequantize, {qt}, {w}, options::kNone, {}});
        // A VALID 1x1 convolution of (3, 4): output 0 is 3*1 + 4*0 = 3, and output 1 is 3*0 + 4*2
        // = 8.
        m.b.addOperator({op::kConv2D,
                         {m.in, w, -1},
                         {m.out},
                         options::kConv2D,
                         {OptionField::i8(0, 1), OptionField::i32(1, 1), OptionField::i32(2, 1)}});
        // Weights: row 0 = 0.5*(3-1), 0.5*(1-1) = 1, 0; row 1 = 2*(-1+1), 2*(0+1) = 0, 2.
        expectNear(run(m.b, {{3, 4}}), {3, 8});
    }
    {
        // UINT8 model input dequantized at run time.
        ModelBuilder b;
        int32_t in = b.addTensor({"in", {3}, tensor_type::kUInt8, {}, {{0.25f}, {128}, 0}, -1});
        int32_t out = b.addActivation("out", {3});
        b.addOperator({op::kDequantize, {in}, {out}, options::kNone, {}});
        b.setInputs({in});
        b.setOutputs({out});
        std::vector<uint8_t> bytes = b.finish();
        ModelPtr model(TfLiteModelCreate(bytes.data(), bytes.size()));
        InterpreterPtr interpreter(TfLiteInterpreterCreate(model.get(), nullptr));
        ASSERT_NE(interpreter, nullptr);
        TfLiteTensor* t = TfLiteInterpreterGetInputTensor(interpreter.get(), 0);
        // The input stays UINT8, so the raw bytes are copied with a byte count of 3.
        EXPECT_EQ(TfLiteTensorType(t), kTfLiteUInt8);
        const uint8_t q[3] = {0, 128, 255};
        ASSERT_EQ(TfLiteTensorCopyFromBuffer(t, q, 3), kTfLiteOk);
        ASSERT_EQ(TfLiteInterpreterInvoke(interpreter.get()), kTfLiteOk);
        const auto* got = static_cast<const float*>(
            TfLiteTensorData(TfLiteInterpreterGetOutputTensor(interpreter.get(), 0)));
        // Each value is (q - 128) * 0.25: 0 gives -32, 128 gives 0, and 255 gives 31.75.
        EXPECT_FLOAT_EQ(got[0], -32.0f);
        EXPECT_FLOAT_EQ(got[1], 0.0f);
        EXPECT_FLOAT_EQ(got[2], 31.75f);
    }
}

}  // namespace
