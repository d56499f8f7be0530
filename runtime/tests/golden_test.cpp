// The face detector on the shared fixture against the reference runtime's outputs.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using namespace tflrt_test;

// Uses a tolerance of 1e-3 times the larger of 1 and the reference's magnitude, so it is absolute
// below 1 and relative above: a reference of 250 allows 0.25, and one of 0.02 allows 0.001.
void expectClose(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    size_t bad = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        float tolerance = 1e-3f * std::max(1.0f, std::fabs(want[i]));
        // The negated comparison makes a NaN count as a mismatch; by short-circuit, bad rises on
        // every mismatch but only the first five get their own message.
        if (!(std::fabs(got[i] - want[i]) <= tolerance) && bad++ < 5) {
            ADD_FAILURE() << what << "[" << i << "] = " << got[i] << ", reference " << want[i];
        }
    }
    // Fails once with the total count, including mismatches past the fifth.
    EXPECT_EQ(bad, 0u) << what;
}

TEST(Golden, FaceDetectionBackMatchesTheReferenceRuntime) {
    const std::string dir = sharedDir();
    ModelPtr model(TfLiteModelCreateFromFile((dir + "/models/face_detection_back.tflite").c_str()));
    ASSERT_NE(model, nullptr);
    InterpreterPtr interpreter(TfLiteInterpreterCreate(model.get(), nullptr));
    model.reset();  // the interpreter keeps what it needs
    ASSERT_NE(interpreter, nullptr);
    // Allocation comes before the input tensor is fetched and written.
    ASSERT_EQ(TfLiteInterpreterAllocateTensors(interpreter.get()), kTfLiteOk);

    ASSERT_EQ(TfLiteInterpreterGetInputTensorCount(interpreter.get()), 1);
    ASSERT_EQ(TfLiteInterpreterGetOutputTensorCount(interpreter.get()), 2);
    TfLiteTensor* input = TfLiteInterpreterGetInputTensor(interpreter.get(), 0);
    EXPECT_EQ(TfLiteTensorType(input), kTfLiteFloat32);
    EXPECT_STREQ(TfLiteTensorName(input), "input");
    std::vector<float> in = readFloats(dir + "/fixtures/face_detection_back.input.f32");
    // The input is copied once, before the loop; the byte count is the float count times
    // sizeof(float).
    ASSERT_EQ(TfLiteTensorCopyFromBuffer(input, in.data(), in.size() * sizeof(float)), kTfLiteOk);
    const std::vector<float> wantBoxes =
        readFloats(dir + "/fixtures/face_detection_back.regressors.f32");
    const std::vector<float> wantScores =
        readFloats(dir + "/fixtures/face_detection_back.classificators.f32");

    // The second run reuses the input given once: inputs are never overwritten by a run.
    for (int run = 0; run < 2; ++run) {
        // Tags every failure in this iteration with the run index, so a failure seen only on the
        // second run can be told apart from one on the first.
        SCOPED_TRACE("run " + std::to_string(run));
        ASSERT_EQ(TfLiteInterpreterInvoke(interpreter.get()), kTfLiteOk);
        // Output order is the model's output list, not the tensor order.
        const TfLiteTensor* regressors = TfLiteInterpreterGetOutputTensor(interpreter.get(), 0);
        const TfLiteTensor* scores = TfLiteInterpreterGetOutputTensor(interpreter.get(), 1);
        EXPECT_STREQ(TfLiteTensorName(regressors), "regressors");
        EXPECT_STREQ(TfLiteTensorName(scores), "classificators");
        ASSERT_EQ(TfLiteTensorNumDims(regressors), 3);
        EXPECT_EQ(TfLiteTensorDim(regressors, 1), 896);
        EXPECT_EQ(TfLiteTensorDim(regressors, 2), 16);
        EXPECT_EQ(TfLiteTensorDim(scores, 2), 1);

        // The buffers match the dimensions checked above; the byte counts passed below use 4 as
        // the size of a float.
        std::vector<float> boxes(896 * 16), logits(896);
        ASSERT_EQ(TfLiteTensorCopyToBuffer(regressors, boxes.data(), boxes.size() * 4), kTfLiteOk);
        ASSERT_EQ(TfLiteTensorCopyToBuffer(scores, logits.data(), logits.size() * 4), kTfLiteOk);
        expectClose(boxes, wantBoxes, "regressors");
        expectClose(logits, wantScores, "classificators");
    }
}

TEST(Golden, FrontModelRunsWithFourThreads) {
    const std::string dir = sharedDir();
    ModelPtr model(
        TfLiteModelCreateFromFile((dir + "/models/face_detection_front.tflite").c_str()));
    ASSERT_NE(model, nullptr);
    OptionsPtr options(TfLiteInterpreterOptionsCreate());
    // The thread count goes on the options before they are passed to TfLiteInterpreterCreate
    // below.
    TfLiteInterpreterOptionsSetNumThreads(options.get(), 4);
    InterpreterPtr interpreter(TfLiteInterpreterCreate(model.get(), options.get()));
    ASSERT_NE(interpreter, nullptr);
    TfLiteTensor* input = TfLiteInterpreterGetInputTensor(interpreter.get(), 0);
    ASSERT_EQ(TfLiteTensorDim(input, 1), 128);
    // An all-zero 128x128x3 image; only the size of the second output is checked, not its values.
    std::vector<float> in(128 * 128 * 3, 0.0f);
    ASSERT_EQ(TfLiteTensorCopyFromBuffer(input, in.data(), in.size() * 4), kTfLiteOk);
    ASSERT_EQ(TfLiteInterpreterInvoke(interpreter.get()), kTfLiteOk);
    const TfLiteTensor* scores = TfLiteInterpreterGetOutputTensor(interpreter.get(), 1);
    // 896 float scores at 4 bytes each.
    EXPECT_EQ(TfLiteTensorByteSize(scores), 896u * 4u);
}

}  // namespace
