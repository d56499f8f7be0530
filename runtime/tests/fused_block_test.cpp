// The fused depthwise-separable blocks against the same operators run one at a time by XNNPACK.
// One thread gives the fused kernels; a pool of two keeps every operator on its own, so the two
// interpreters of one model are the two paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <hwy/targets.h>

#include "block_fusion.h"
#include "c_api_internal.h"
#include "error.h"
#include "model_builder.h"
#include "test_util.h"

namespace {

using namespace tflrt_test;
using namespace tflrt::writer;

struct Outcome {
    std::vector<std::vector<float>> outputs;
    size_t operators = 0;
};

Outcome runWith(const std::vector<uint8_t>& bytes, int threads, const std::vector<float>& in) {
    Outcome result;
    ModelPtr model(TfLiteModelCreate(bytes.data(), bytes.size()));
    EXPECT_NE(model, nullptr);
    if (model == nullptr)
        return result;
    OptionsPtr options(TfLiteInterpreterOptionsCreate());
    TfLiteInterpreterOptionsSetNumThreads(options.get(), threads);
    InterpreterPtr interpreter(TfLiteInterpreterCreate(model.get(), options.get()));
    EXPECT_NE(interpreter, nullptr);
    if (interpreter == nullptr)
        return result;
    TfLiteTensor* input = TfLiteInterpreterGetInputTensor(interpreter.get(), 0);
    EXPECT_EQ(TfLiteTensorByteSize(input), in.size() * 4);
    EXPECT_EQ(TfLiteTensorCopyFromBuffer(input, in.data(), in.size() * 4), kTfLiteOk);
    EXPECT_EQ(TfLiteInterpreterInvoke(interpreter.get()), kTfLiteOk);
    for (int32_t o = 0; o < TfLiteInterpreterGetOutputTensorCount(interpreter.get()); ++o) {
        const TfLiteTensor* t = TfLiteInterpreterGetOutputTensor(interpreter.get(), o);
        std::vector<float> values(TfLiteTensorByteSize(t) / 4);
        TfLiteTensorCopyToBuffer(t, values.data(), values.size() * 4);
        result.outputs.push_back(std::move(values));
    }
    result.operators = interpreter->impl->operatorCount();
    return result;
}

void expectSame(const Outcome& fused, const Outcome& plain, float tolerance) {
    ASSERT_EQ(fused.outputs.size(), plain.outputs.size());
    for (size_t o = 0; o < fused.outputs.size(); ++o) {
        const auto& got = fused.outputs[o];
        const auto& want = plain.outputs[o];
        ASSERT_EQ(got.size(), want.size()) << "output " << o;
        int bad = 0;
        for (size_t i = 0; i < got.size(); ++i) {
            const float allowed = tolerance * std::max(1.0f, std::fabs(want[i]));
            if (!(std::fabs(got[i] - want[i]) <= allowed) && bad++ < 5)
                ADD_FAILURE() << "output " << o << " at " << i << ": " << got[i] << " vs "
                              << want[i];
        }
    }
}

std::vector<float> randomValues(std::mt19937& rng, size_t n, float scale = 1.0f) {
    std::uniform_real_distribution<float> dist(-scale, scale);
    std::vector<float> v(n);
    for (auto& x : v)
        x = dist(rng);
    return v;
}

// Runs `check` once for each instruction set the fused kernels were compiled for and this
// processor has, so the narrower vectors of other processors (a phone's among them) are tested.
template <class Check>
void forEachVectorTarget(Check&& check) {
    for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        check();
    }
    hwy::SetSupportedTargetsForTest(0);
}

enum class Residual { kNone, kSame, kChannelPad, kPadBefore };

struct BlockCase {
    int32_t batch, h, w, c, outC, kernel, stride;
    int8_t padding;  // 0 SAME, 1 VALID
    int8_t depthwiseActivation, addActivation;
    Residual residual;
    bool bias;
};

std::string describe(const BlockCase& k) {
    return std::to_string(k.batch) + "x" + std::to_string(k.h) + "x" + std::to_string(k.w) + "x" +
           std::to_string(k.c) + " -> " + std::to_string(k.outC) + " kernel " +
           std::to_string(k.kernel) + " stride " + std::to_string(k.stride) +
           (k.padding == 0 ? " SAME" : " VALID") + " residual " +
           std::to_string(static_cast<int>(k.residual));
}

// in -> DEPTHWISE -> CONV 1x1 [-> ADD with the residual, itself maybe a PAD of a MAX_POOL].
std::vector<uint8_t> blockModel(const BlockCase& k, std::mt19937& rng) {
    ModelBuilder b;
    const int32_t in = b.addActivation("in", {k.batch, k.h, k.w, k.c});
    const int32_t dwOut = b.addActivation("dw", {});
    const int32_t pwOut = b.addActivation("pw", {});
    const int32_t dwW =
        b.addConstant("dww", {1, k.kernel, k.kernel, k.c},
                      randomValues(rng, static_cast<size_t>(k.kernel * k.kernel * k.c), 0.5f));
    const int32_t dwB =
        k.bias ? b.addConstant("dwb", {k.c}, randomValues(rng, static_cast<size_t>(k.c))) : -1;
    const int32_t pwW = b.addConstant("pww", {k.outC, 1, 1, k.c},
                                      randomValues(rng, static_cast<size_t>(k.outC * k.c), 0.5f));
    const int32_t pwB =
        k.bias ? b.addConstant("pwb", {k.outC}, randomValues(rng, static_cast<size_t>(k.outC)))
               : -1;
    b.addOperator({op::kDepthwiseConv2D,
                   {in, dwW, dwB},
                   {dwOut},
                   options::kDepthwiseConv2D,
                   {OptionField::i8(0, k.padding), OptionField::i32(1, k.stride),
                    OptionField::i32(2, k.stride), OptionField::i32(3, 1),
                    OptionField::i8(4, k.depthwiseActivation)}});
    b.addOperator({op::kConv2D,
                   {dwOut, pwW, pwB},
                   {pwOut},
                   options::kConv2D,
                   {OptionField::i8(0, 1), OptionField::i32(1, 1), OptionField::i32(2, 1)}});
    int32_t out = pwOut;
    if (k.residual != Residual::kNone) {
        int32_t shortcut = in;
        if (k.stride == 2) {
            shortcut = b.addActivation("pool", {});
            b.addOperator(
                {op::kMaxPool2D,
                 {in},
                 {shortcut},
                 options::kPool2D,
                 {OptionField::i8(0, k.padding), OptionField::i32(1, 2), OptionField::i32(2, 2),
                  OptionField::i32(3, 2), OptionField::i32(4, 2)}});
        }
        if (k.residual == Residual::kChannelPad || k.residual == Residual::kPadBefore) {
            const int32_t padded = b.addActivation("padded", {});
            const int32_t extra = k.outC - k.c;
            const int32_t before = k.residual == Residual::kPadBefore ? extra : 0;
            const int32_t p =
                b.addInt32Constant("paddings", {4, 2}, {0, 0, 0, 0, 0, 0, before, extra - before});
            b.addOperator({op::kPad, {shortcut, p}, {padded}, options::kPad, {}});
            shortcut = padded;
        }
        out = b.addActivation("out", {});
        b.addOperator({op::kAdd,
                       {pwOut, shortcut},
                       {out},
                       options::kAdd,
                       {OptionField::i8(0, k.addActivation)}});
    }
    b.setInputs({in});
    b.setOutputs({out});
    return b.finish();
}

// Odd widths, channel counts off the vector width, padding on each side, strides 1 and 2.
const BlockCase kBlockCases[] = {
    {1, 9, 7, 5, 5, 3, 1, 0, 0, 1, Residual::kSame, true},
    {1, 11, 13, 24, 24, 3, 1, 0, 0, 1, Residual::kSame, true},
    {2, 8, 9, 3, 11, 5, 1, 0, 3, 0, Residual::kNone, true},
    {1, 10, 10, 24, 48, 3, 2, 0, 0, 1, Residual::kChannelPad, true},
    {1, 9, 11, 7, 13, 3, 2, 0, 0, 3, Residual::kChannelPad, false},
    {1, 17, 15, 9, 17, 5, 2, 1, 1, 2, Residual::kNone, true},
    {1, 12, 5, 16, 16, 5, 1, 1, 0, 1, Residual::kNone, false},
    {1, 6, 6, 10, 20, 3, 1, 0, 0, 1, Residual::kPadBefore, true},
    {1, 3, 4, 1, 1, 3, 2, 0, 0, 0, Residual::kSame, true},
    {1, 16, 16, 96, 96, 3, 2, 0, 0, 1, Residual::kNone, true},
    // Rows of several whole vectors: 24 and 40 channels are whole vectors and one of eight
    // where vectors have sixteen lanes.
    {1, 6, 37, 24, 24, 5, 1, 0, 0, 1, Residual::kSame, true},
    {1, 7, 21, 40, 40, 5, 1, 0, 3, 1, Residual::kSame, true},
    {1, 9, 19, 24, 40, 5, 2, 0, 0, 1, Residual::kChannelPad, true},
    {1, 5, 18, 48, 13, 3, 1, 1, 0, 0, Residual::kNone, false},
};

TEST(FusedBlocks, MatchTheOperatorsRunOneByOne) {
    std::mt19937 rng(18);
    for (const BlockCase& k : kBlockCases) {
        SCOPED_TRACE(describe(k));
        const std::vector<uint8_t> bytes = blockModel(k, rng);
        const std::vector<float> in =
            randomValues(rng, static_cast<size_t>(k.batch) * k.h * k.w * k.c, 2.0f);
        const Outcome plain = runWith(bytes, 2, in);
        Outcome fused;
        forEachVectorTarget([&] {
            fused = runWith(bytes, 1, in);
            expectSame(fused, plain, 1e-5f);
        });
        // Everything but a PAD in front of the channels goes into the one kernel, the pooling of
        // a strided shortcut too.
        size_t left = 1;
        if (k.residual == Residual::kPadBefore)
            ++left;
        EXPECT_EQ(fused.operators, left);
        EXPECT_GT(plain.operators, fused.operators);
    }
}

// The same operators in arrangements that are not a block: a pointwise convolution before the
// depthwise one, and a block whose convolution output is also a model output and an ADD operand
// twice over. They must give what the operators give one by one.
TEST(FusedBlocks, OtherArrangementsGiveTheUnfusedResult) {
    std::mt19937 rng(7);
    const int32_t c = 12;
    ModelBuilder b;
    const int32_t in = b.addActivation("in", {1, 9, 9, c});
    const int32_t a = b.addActivation("a", {});
    const int32_t d = b.addActivation("d", {});
    const int32_t e = b.addActivation("e", {});
    const int32_t f = b.addActivation("f", {});
    const int32_t g = b.addActivation("g", {});
    const int32_t h = b.addActivation("h", {});
    auto dwWeights = [&](const char* name) {
        return b.addConstant(name, {1, 3, 3, c}, randomValues(rng, 9 * c, 0.5f));
    };
    auto pwWeights = [&](const char* name) {
        return b.addConstant(name, {c, 1, 1, c}, randomValues(rng, c * c, 0.5f));
    };
    const std::vector<OptionField> same1 = {OptionField::i8(0, 0), OptionField::i32(1, 1),
                                            OptionField::i32(2, 1), OptionField::i32(3, 1)};
    const std::vector<OptionField> conv1 = {OptionField::i8(0, 0), OptionField::i32(1, 1),
                                            OptionField::i32(2, 1)};
    // Pointwise first, then depthwise, then an ADD with the input.
    b.addOperator({op::kConv2D, {in, pwWeights("p1"), -1}, {a}, options::kConv2D, conv1});
    b.addOperator(
        {op::kDepthwiseConv2D, {a, dwWeights("d1"), -1}, {d}, options::kDepthwiseConv2D, same1});
    b.addOperator({op::kAdd, {d, in}, {e}, options::kAdd, {OptionField::i8(0, 1)}});
    // A block whose pointwise output f is a model output and is added to itself.
    const int32_t dd = b.addActivation("dd", {});
    b.addOperator(
        {op::kDepthwiseConv2D, {e, dwWeights("d2"), -1}, {dd}, options::kDepthwiseConv2D, same1});
    b.addOperator({op::kConv2D, {dd, pwWeights("p2"), -1}, {f}, options::kConv2D, conv1});
    b.addOperator({op::kAdd, {f, f}, {g}, options::kAdd, {OptionField::i8(0, 0)}});
    b.addOperator({op::kAdd, {g, e}, {h}, options::kAdd, {OptionField::i8(0, 1)}});
    b.setInputs({in});
    b.setOutputs({h, f});
    const std::vector<uint8_t> bytes = b.finish();
    const std::vector<float> input = randomValues(rng, 9 * 9 * c, 2.0f);
    const Outcome fused = runWith(bytes, 1, input);
    const Outcome plain = runWith(bytes, 2, input);
    expectSame(fused, plain, 1e-5f);
    // Only the second depthwise and pointwise pair fuses.
    EXPECT_EQ(plain.operators, 7u);
    EXPECT_EQ(fused.operators, 6u);
}

// Two blocks on the same input whose pointwise outputs one ADD sums: the first block takes the
// addition with the second's output as its residual, and the second stays a block of its own
// (without the addition) that runs before it. Both giving the addition to themselves would drop
// the first block and leave its output, the second's residual, unwritten.
TEST(FusedBlocks, AnAdditionOfTwoBlocksJoinsOneOfThem) {
    std::mt19937 rng(5);
    const int32_t c = 16;
    ModelBuilder b;
    const int32_t in = b.addActivation("in", {1, 8, 8, c});
    const std::vector<OptionField> depthwise = {OptionField::i8(0, 0), OptionField::i32(1, 1),
                                                OptionField::i32(2, 1), OptionField::i32(3, 1)};
    const std::vector<OptionField> pointwise = {OptionField::i8(0, 1), OptionField::i32(1, 1),
                                                OptionField::i32(2, 1)};
    int32_t branches[2];
    for (int32_t& branch : branches) {
        const int32_t dw = b.addActivation("dw", {});
        branch = b.addActivation("pw", {});
        b.addOperator({op::kDepthwiseConv2D,
                       {in, b.addConstant("dww", {1, 3, 3, c}, randomValues(rng, 9 * c, 0.5f)), -1},
                       {dw},
                       options::kDepthwiseConv2D,
                       depthwise});
        b.addOperator({op::kConv2D,
                       {dw, b.addConstant("pww", {c, 1, 1, c}, randomValues(rng, c * c, 0.5f)), -1},
                       {branch},
                       options::kConv2D,
                       pointwise});
    }
    const int32_t out = b.addActivation("out", {});
    b.addOperator(
        {op::kAdd, {branches[0], branches[1]}, {out}, options::kAdd, {OptionField::i8(0, 0)}});
    b.setInputs({in});
    b.setOutputs({out});
    const std::vector<uint8_t> bytes = b.finish();
    const std::vector<float> input = randomValues(rng, 8 * 8 * c, 2.0f);
    const Outcome plain = runWith(bytes, 2, input);
    const Outcome fused = runWith(bytes, 1, input);
    expectSame(fused, plain, 1e-5f);
    EXPECT_EQ(plain.operators, 5u);
    EXPECT_EQ(fused.operators, 2u);
}

// A strided block whose shortcut is a max pooling of its input. The pooling joins the block
// when nothing else reads it, whatever its window (a 3 x 3 SAME window reaches past the image,
// where the block's rows hold zeros that the pooling must leave out); a pooling that is also a
// model output stays an operator of its own.
TEST(FusedBlocks, PooledShortcutsJoinTheBlockOnlyWhenNothingElseReadsThem) {
    struct Case {
        int32_t window;
        bool poolIsOutput;
        size_t fusedOperators;
    } cases[] = {{2, false, 1}, {3, false, 1}, {2, true, 2}};
    std::mt19937 rng(11);
    const int32_t c = 12;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.window) + (k.poolIsOutput ? " pool read twice" : ""));
        ModelBuilder b;
        const int32_t in = b.addActivation("in", {1, 9, 11, c});
        const int32_t dw = b.addActivation("dw", {});
        const int32_t pw = b.addActivation("pw", {});
        const int32_t pool = b.addActivation("pool", {});
        const int32_t out = b.addActivation("out", {});
        b.addOperator({op::kDepthwiseConv2D,
                       {in, b.addConstant("dww", {1, 3, 3, c}, randomValues(rng, 9 * c, 0.5f)), -1},
                       {dw},
                       options::kDepthwiseConv2D,
                       {OptionField::i8(0, 0), OptionField::i32(1, 2), OptionField::i32(2, 2),
                        OptionField::i32(3, 1)}});
        b.addOperator({op::kConv2D,
                       {dw, b.addConstant("pww", {c, 1, 1, c}, randomValues(rng, c * c, 0.5f)), -1},
                       {pw},
                       options::kConv2D,
                       {OptionField::i8(0, 1), OptionField::i32(1, 1), OptionField::i32(2, 1)}});
        b.addOperator({op::kMaxPool2D,
                       {in},
                       {pool},
                       options::kPool2D,
                       {OptionField::i8(0, 0), OptionField::i32(1, 2), OptionField::i32(2, 2),
                        OptionField::i32(3, k.window), OptionField::i32(4, k.window)}});
        b.addOperator({op::kAdd, {pw, pool}, {out}, options::kAdd, {OptionField::i8(0, 0)}});
        b.setInputs({in});
        if (k.poolIsOutput)
            b.setOutputs({out, pool});
        else
            b.setOutputs({out});
        const std::vector<uint8_t> bytes = b.finish();
        const std::vector<float> input = randomValues(rng, 9 * 11 * c, 2.0f);
        const Outcome plain = runWith(bytes, 2, input);
        forEachVectorTarget([&] {
            const Outcome fused = runWith(bytes, 1, input);
            expectSame(fused, plain, 1e-5f);
            EXPECT_EQ(fused.operators, k.fusedOperators);
        });
        EXPECT_EQ(plain.operators, 4u);
    }
}

// The row kernels hold a pointer to each input row under the kernel: a block with a larger
// kernel is refused where it is prepared, never run past those rows.
TEST(FusedBlocks, AKernelLargerThanTheRowKernelsTakeIsRefused) {
    constexpr int32_t kMax = tflrt::FusedBlock::kMaxKernel;
    const struct {
        int32_t kernelH, kernelW;
        bool refused;
    } cases[] = {{kMax, kMax, false}, {kMax + 1, 3, true}, {3, kMax + 1, true}};
    const std::vector<float> weights(static_cast<size_t>((kMax + 1) * (kMax + 1) * 8), 0.5f);
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.kernelH) + " x " + std::to_string(k.kernelW));
        tflrt::FusedBlockShape shape;
        shape.batch = 1;
        shape.inH = shape.inW = 2 * kMax;
        shape.channels = shape.outChannels = 8;
        shape.kernelH = k.kernelH;
        shape.kernelW = k.kernelW;
        shape.outH = shape.inH - k.kernelH + 1;
        shape.outW = shape.inW - k.kernelW + 1;
        const auto prepare = [&] {
            tflrt::FusedBlock block(shape, weights.data(), nullptr, weights.data(), nullptr);
        };
        if (k.refused) {
            EXPECT_THROW(prepare(), tflrt::RuntimeError);
        } else {
            EXPECT_NO_THROW(prepare());
        }
    }
}

// What the fusion made of a model: every operator in run order with its tensors, and each fused
// block's shape, one line each.
std::string fusionDecisions(const std::vector<uint8_t>& bytes) {
    ModelPtr model(TfLiteModelCreate(bytes.data(), bytes.size()));
    if (model == nullptr)
        return "no model\n";
    OptionsPtr options(TfLiteInterpreterOptionsCreate());
    TfLiteInterpreterOptionsSetNumThreads(options.get(), 1);
    InterpreterPtr interpreter(TfLiteInterpreterCreate(model.get(), options.get()));
    if (interpreter == nullptr)
        return "no interpreter\n";
    std::ostringstream out;
    const auto list = [&out](const char* what, const std::vector<int32_t>& tensors) {
        out << ' ' << what;
        for (int32_t t : tensors)
            out << ' ' << t;
    };
    for (const auto& kernel : interpreter->impl->kernels()) {
        out << kernel->label() << ':';
        list("in", kernel->node.inputs);
        list("out", kernel->node.outputs);
        if (const auto* fused = dynamic_cast<const tflrt::FusedBlockKernel*>(kernel.get())) {
            const tflrt::FusedBlockShape& s = fused->shape();
            out << " | " << s.batch << 'x' << s.inH << 'x' << s.inW << 'x' << s.channels
                << " kernel " << s.kernelH << 'x' << s.kernelW << " stride " << s.strideH << 'x'
                << s.strideW << " pad " << s.padTop << ',' << s.padLeft << " -> " << s.outH << 'x'
                << s.outW << 'x' << s.outChannels << " residual " << s.residualChannels << " pool "
                << s.poolH << 'x' << s.poolW << " stride " << s.poolStrideH << 'x' << s.poolStrideW
                << " pad " << s.poolPadTop << ',' << s.poolPadLeft << " clamps " << s.depthwiseMin
                << ',' << s.depthwiseMax << ' ' << s.pointwiseMin << ',' << s.pointwiseMax << ' '
                << s.outputMin << ',' << s.outputMax;
        }
        out << '\n';
    }
    return out.str();
}

// The fusion takes the same operators into the same blocks of the same shapes as it did when
// runtime/tests/fusion_decisions.txt was written, on every model the module ships and on the
// blocks above. A change of the fusion's rules rewrites that file on purpose: the decisions as
// they are now are written beside the test program on a mismatch.
TEST(FusedBlocks, EveryModelFusesAsRecorded) {
    std::string decisions;
    const std::string models[] = {
        sharedDir() + "/models/face_detection_back.tflite",
        sharedDir() + "/models/face_detection_front.tflite",
        assetDir() +
            "/models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_"
            "01042022.tflite",
        assetDir() +
            "/models/cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_"
            "04042022_1553.tflite"};
    for (const std::string& path : models) {
        const std::vector<uint8_t> bytes = readBytes(path);
        ASSERT_FALSE(bytes.empty()) << path;
        decisions += "# " + path.substr(path.rfind('/') + 1) + '\n' + fusionDecisions(bytes);
    }
    std::mt19937 rng(18);
    for (const BlockCase& k : kBlockCases)
        decisions += "# " + describe(k) + '\n' + fusionDecisions(blockModel(k, rng));

    std::ifstream file(RUNTIME_TESTS_SOURCE_DIR "/fusion_decisions.txt");
    std::stringstream recorded;
    recorded << file.rdbuf();
    // The file's own comment lines come first.
    std::string expected = recorded.str();
    while (expected.rfind("//", 0) == 0)
        expected.erase(0, expected.find('\n') + 1);
    if (decisions != expected) {
        std::ofstream("fusion_decisions.actual.txt") << decisions;
        ADD_FAILURE() << "the fusion decides otherwise than " RUNTIME_TESTS_SOURCE_DIR
                         "/fusion_decisions.txt; what it decides now is in "
                         "fusion_decisions.actual.txt beside the test program";
    }
}

TEST(FusedBlocks, DetectorOutputsStayWithinATenThousandthOfTheUnfusedOnes) {
    const std::vector<uint8_t> bytes =
        readBytes(sharedDir() + "/models/face_detection_back.tflite");
    ASSERT_FALSE(bytes.empty());
    const std::vector<float> in =
        readFloats(sharedDir() + "/fixtures/face_detection_back.input.f32");
    const Outcome fused = runWith(bytes, 1, in);
    const Outcome plain = runWith(bytes, 2, in);
    expectSame(fused, plain, 1e-4f);
    EXPECT_LT(fused.operators, plain.operators);
}

}  // namespace
