// The stand-in classifier assets as the engine loads them: their contracts, and that each rule
// of theirs gives its class for a picture made to match it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "classifier_models.h"
#include "tensorflow/lite/delegates/gpu/delegate.h"
#include "test_util.h"

namespace {

using namespace tflrt_test;
using tflrt::writer::kClassifierInputSize;

// One side of the square classifier input, used both for building pictures and for indexing them.
constexpr int kSize = kClassifierInputSize;

// A picture whose top half has one colour and bottom half another, as 0..255 floats.
std::vector<float> picture(std::array<float, 3> top, std::array<float, 3> bottom) {
    // Pixels are stored row by row with three floats each, so with a side of 4 pixel (1, 2) starts
    // at (1*4 + 2)*3 = 18.
    std::vector<float> p(static_cast<size_t>(kSize) * kSize * 3);
    for (int y = 0; y < kSize; ++y) {
        // Rows below kSize/2 take the top colour; on an odd side such as 5, rows 0 and 1 are top
        // and rows 2 to 4 bottom.
        const auto& c = y < kSize / 2 ? top : bottom;
        for (int x = 0; x < kSize; ++x) {
            std::copy(c.begin(), c.end(), p.begin() + (static_cast<size_t>(y) * kSize + x) * 3);
        }
    }
    return p;
}

size_t argmax(const std::vector<float>& v) {
    // max_element returns the first of equal maxima, so a tie goes to the lowest class index.
    return static_cast<size_t>(std::max_element(v.begin(), v.end()) - v.begin());
}

InterpreterPtr loadAsset(const std::string& file, TfLiteInterpreterOptions* options = nullptr) {
    // A missing or unreadable file gives a null model, and the test then sees a null interpreter.
    ModelPtr model(TfLiteModelCreateFromFile((assetDir() + "/models/" + file).c_str()));
    if (model == nullptr)
        return nullptr;
    // A null `options` is passed through as is; the face test loads this way.
    return InterpreterPtr(TfLiteInterpreterCreate(model.get(), options));
}

// Height and width are not checked. ASSERT failures here return only from this helper, so the
// calling test carries on.
void expectContract(TfLiteInterpreter* interpreter, int classes) {
    ASSERT_EQ(TfLiteInterpreterGetInputTensorCount(interpreter), 1);
    ASSERT_EQ(TfLiteInterpreterGetOutputTensorCount(interpreter), 1);
    const TfLiteTensor* in = TfLiteInterpreterGetInputTensor(interpreter, 0);
    ASSERT_EQ(TfLiteTensorType(in), kTfLiteFloat32);
    ASSERT_EQ(TfLiteTensorNumDims(in), 4);
    EXPECT_EQ(TfLiteTensorDim(in, 0), 1);
    EXPECT_EQ(TfLiteTensorDim(in, 3), 3);
    const TfLiteTensor* out = TfLiteInterpreterGetOutputTensor(interpreter, 0);
    ASSERT_EQ(TfLiteTensorType(out), kTfLiteFloat32);
    // The output size is checked in bytes: `classes` floats of four bytes each.
    EXPECT_EQ(TfLiteTensorByteSize(out), static_cast<size_t>(classes) * sizeof(float));
}

struct ColourCase {
    const char* what;
    std::array<float, 3> top;
    std::array<float, 3> bottom;
    // Index of the class the picture should win.
    size_t expected;
};

TEST(ClassifierAssets, FaceModelRules) {
    InterpreterPtr interpreter = loadAsset(tflrt::writer::kFaceClassifierFile);
    ASSERT_NE(interpreter, nullptr);
    expectContract(interpreter.get(), tflrt::writer::kFaceClassCount);
    // Class indices as the labels show: 0 VALID, 1 HAND, 2 MASK, 3 SUNGLASSES, 4 COVER, 5 other.
    // Brightness 60 stays VALID while 59 is dark.
    const ColourCase cases[] = {
        {"skin tones: VALID", {200, 150, 120}, {180, 130, 100}, 0},
        {"mid grey: VALID", {128, 128, 128}, {128, 128, 128}, 0},
        {"brightness exactly 60 is not dark", {60, 60, 60}, {60, 60, 60}, 0},
        {"dark: COVER", {20, 20, 20}, {30, 30, 30}, 4},
        {"brightness 59 is dark", {59, 59, 59}, {59, 59, 59}, 4},
        {"dark bottom: MASK", {200, 150, 120}, {10, 10, 10}, 2},
        {"dark top: SUNGLASSES", {10, 10, 10}, {200, 150, 120}, 3},
        {"green: HAND", {40, 160, 40}, {40, 160, 40}, 1},
        {"green and dark bottom: MASK wins", {60, 200, 60}, {0, 50, 0}, 2},
        {"white: other class", {240, 240, 240}, {230, 230, 230}, 5},
    };
    for (const ColourCase& c : cases) {
        std::vector<float> scores = runOnce(interpreter.get(), picture(c.top, c.bottom));
        ASSERT_EQ(scores.size(), 6u) << c.what;
        EXPECT_EQ(argmax(scores), c.expected) << c.what;
        // The winning class must also score above one half, not merely the highest.
        EXPECT_GT(scores[c.expected], 0.5f) << c.what;
    }
}

TEST(ClassifierAssets, CardModelRulesUnderTheGpuDelegate) {
    // The card model gets a GPU delegate on Android; here the delegate is accepted and the
    // model runs on the processor.
    TfLiteGpuDelegateOptionsV2 gpu = TfLiteGpuDelegateOptionsV2Default();
    gpu.inference_priority1 = TFLITE_GPU_INFERENCE_PRIORITY_MIN_LATENCY;
    gpu.experimental_flags = TFLITE_GPU_EXPERIMENTAL_FLAGS_ENABLE_QUANT;
    // The test deletes the delegate itself at the end.
    TfLiteDelegate* delegate = TfLiteGpuDelegateV2Create(&gpu);
    ASSERT_NE(delegate, nullptr);
    OptionsPtr options(TfLiteInterpreterOptionsCreate());
    // The delegate must be in the options before the interpreter is created from them.
    TfLiteInterpreterOptionsAddDelegate(options.get(), delegate);
    InterpreterPtr interpreter = loadAsset(tflrt::writer::kCardClassifierFile, options.get());
    ASSERT_NE(interpreter, nullptr);
    expectContract(interpreter.get(), tflrt::writer::kCardClassCount);
    // Blue margin cases: 139 - 100 = 39 stays class 0 while 140 - 100 = 40 gives class 1. Half
    // blue and half grey average to about (64, 64, 191.5), a margin near 127, so blue wins.
    const ColourCase cases[] = {
        {"blue: valid_front_CCCD", {30, 60, 200}, {30, 60, 200}, 1},
        {"red: valid_back_CCCD", {200, 40, 40}, {190, 30, 50}, 2},
        {"green: valid_PASSPORT", {40, 180, 60}, {40, 180, 60}, 25},
        {"nearly white: glare", {250, 250, 250}, {230, 235, 240}, 9},
        {"white with a blue cast is still glare", {200, 200, 245}, {200, 200, 245}, 9},
        {"grey: invalid_background", {120, 120, 120}, {120, 120, 120}, 0},
        {"blue margin 39 is not enough", {100, 100, 139}, {100, 100, 139}, 0},
        {"blue margin exactly 40", {100, 100, 140}, {100, 100, 140}, 1},
        {"half blue, half grey: the mean decides", {0, 0, 255}, {128, 128, 128}, 1},
        {"yellow: invalid_cut_edge_CCCD_front", {220, 200, 40}, {220, 200, 40}, 7},
        {"magenta: invalid_hand_cover_CCCD_front", {200, 40, 190}, {200, 40, 190}, 5},
        {"a strong red that is also yellow stays red", {230, 150, 60}, {230, 150, 60}, 2},
        {"a blue that is also magenta stays blue", {120, 40, 200}, {120, 40, 200}, 1},
        {"the demo's front card is no cut edge", {43, 87, 199}, {43, 87, 199}, 1},
        {"the demo's back card is no covered card", {194, 52, 57}, {194, 52, 57}, 2},
    };
    for (const ColourCase& c : cases) {
        std::vector<float> scores = runOnce(interpreter.get(), picture(c.top, c.bottom));
        // Unlike the face model, only the winning index is checked here, not its score.
        ASSERT_EQ(scores.size(), 26u) << c.what;
        EXPECT_EQ(argmax(scores), c.expected) << c.what;
    }
    // The interpreter is released first, so it no longer holds the delegate when the delegate is
    // deleted.
    interpreter.reset();
    TfLiteGpuDelegateV2Delete(delegate);
}

}  // namespace
