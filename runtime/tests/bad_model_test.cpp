// Hostile and broken model files: each must give an error from creation, never a crash, and the
// error must say what is wrong. Also the writer's files read back as they were written.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "classifier_models.h"
#include "model_builder.h"
#include "model_reader.h"
#include "test_util.h"

namespace {

using namespace tflrt_test;
using namespace tflrt::writer;

// Error-reporter callback: each formatted message is appended to the std::string passed as user
// data, so several reports build up; vsnprintf cuts any message longer than 511 characters.
void collect(void* user, const char* format, va_list args) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    *static_cast<std::string*>(user) += line;
}

// Creates model and interpreter; returns the error text, empty when both succeeded.
std::string createError(const std::vector<uint8_t>& bytes) {
    // A null model means the reader refused the bytes before any interpreter exists; the
    // not-a-model check compares against this exact text.
    ModelPtr model(TfLiteModelCreate(bytes.data(), bytes.size()));
    if (model == nullptr)
        return "model rejected";
    std::string errors;
    OptionsPtr options(TfLiteInterpreterOptionsCreate());
    // The reporter goes into the options that creation receives, so messages reported while the
    // interpreter is created land in `errors`.
    TfLiteInterpreterOptionsSetErrorReporter(options.get(), collect, &errors);
    InterpreterPtr interpreter(TfLiteInterpreterCreate(model.get(), options.get()));
    // An empty string is how callers tell that the bytes were accepted.
    if (interpreter != nullptr)
        return {};
    // A refusal that reported nothing still gives non-empty text, so the truncation loop counts it
    // as an error.
    return errors.empty() ? "rejected without a message" : errors;
}

// A valid two-operator model (conv then relu) that each case breaks in one way.
ModelBuilder smallModel() {
    // The cases address tensors by index in the order they are added here: in 0, w 1, mid 2, out
    // 3.
    ModelBuilder b;
    int32_t in = b.addActivation("in", {1, 4, 4, 2});
    // Weights {3, 1, 1, 2}: three output channels, a 1 x 1 kernel and two input channels, so 6
    // floats or 24 bytes; the wrong-size case cuts this to 20 bytes.
    int32_t w = b.addConstant("w", {3, 1, 1, 2}, std::vector<float>(6, 0.5f));
    int32_t mid = b.addActivation("mid", {1, 4, 4, 3});
    int32_t out = b.addActivation("out", {1, 4, 4, 3});
    // -1 leaves the bias out; fields 1 and 2 are the strides, which the zero-stride case breaks by
    // setting field 1 to 0.
    b.addOperator({op::kConv2D,
                   {in, w, -1},
                   {mid},
                   options::kConv2D,
                   {OptionField::i8(0, 1), OptionField::i32(1, 1), OptionField::i32(2, 1)}});
    // The relu reads mid (2) and writes out (3); several cases rewire exactly these lists.
    b.addOperator({op::kRelu, {mid}, {out}, options::kNone, {}});
    b.setInputs({in});
    b.setOutputs({out});
    return b;
}

TEST(BadModels, BrokenGraphsAreRejectedWithAReason) {
    struct Case {
        const char* what;
        std::function<void(ModelBuilder&)> breakIt;
        const char* message;  // part of the expected error
    };
    const Case cases[] = {
        {"unknown operator", [](ModelBuilder& b) { b.operators()[1].opcode = op::kTanh; },
         "TANH is not supported"},
        {"unnumbered operator", [](ModelBuilder& b) { b.operators()[1].opcode = 200; },
         "builtin code 200 is not supported"},
        {"weights of the wrong byte size", [](ModelBuilder& b) { b.tensors()[1].data.resize(20); },
         "bytes of data"},
        {"buffer index past the end", [](ModelBuilder& b) { b.tensors()[1].bufferOverride = 99; },
         "does not exist"},
        {"huge dimensions",
         [](ModelBuilder& b) {
             // About 1.3e10 elements, which is far above the default 64 MiB maxTensorBytes once
             // multiplied by four bytes.
             b.tensors()[2].shape = {1, 65536, 65536, 3};
         },
         "too large"},
        {"negative dimension",
         [](ModelBuilder& b) {
             // elementCount rejects the negative dimension before it multiplies anything.
             b.tensors()[0].shape = {1, -4, 4, 2};
         },
         "negative"},
        {"declared shape differs from the computed one",
         [](ModelBuilder& b) {
             // The relu of a 3-channel tensor gives 3 channels, so declaring 4 on out contradicts
             // it.
             b.tensors()[3].shape = {1, 4, 4, 4};
         },
         "the inputs give"},
        {"input channels do not match",
         [](ModelBuilder& b) {
             // Five input channels against weights that expect two.
             b.tensors()[0].shape = {1, 4, 4, 5};
         },
         "input channels"},
        {"reads a tensor before it is written",
         [](ModelBuilder& b) { std::swap(b.operators()[0], b.operators()[1]); },
         "before it is written"},
        {"cycle: an operator reads its own output",
         [](ModelBuilder& b) { b.operators()[1].inputs = {3}; }, "before it is written"},
        {"a tensor written twice", [](ModelBuilder& b) { b.operators()[1].outputs = {2}; },
         "already written"},
        {"operator reads a tensor that does not exist",
         [](ModelBuilder& b) { b.operators()[1].inputs = {42}; }, "does not exist"},
        {"zero stride",
         [](ModelBuilder& b) { b.operators()[0].fields[1] = OptionField::i32(1, 0); },
         "must be positive"},
        {"weights fed at run time",
         [](ModelBuilder& b) {
             // With its data cleared the weight tensor holds nothing constant, so listing it as a
             // second model input makes it fed at run time.
             b.tensors()[1].data.clear();
             b.setInputs({0, 1});
         },
         "must be constant"},
        {"unsupported fused activation",
         [](ModelBuilder& b) { b.operators()[0].fields.push_back(OptionField::i8(3, 4)); },
         "fused activation"},
        {"options of another operator",
         [](ModelBuilder& b) { b.operators()[0].optionsType = options::kPool2D; }, "wrong kind"},
        {"output never written", [](ModelBuilder& b) { b.operators().pop_back(); },
         "never written"},
    };
    // Each case starts from a fresh model so one break never stacks on another.
    for (const Case& c : cases) {
        ModelBuilder b = smallModel();
        c.breakIt(b);
        std::string error = createError(b.finish());
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // The unbroken model must pass, which shows that each case fails only because of its own
    // break.
    EXPECT_EQ(createError(smallModel().finish()), "");
}

TEST(BadModels, EveryTruncationAndByteFlipOfARealModelFailsCleanly) {
    std::vector<uint8_t> good = smallModel().finish();
    // Cuts the file at every seventh length, starting with the empty file.
    for (size_t n = 0; n < good.size(); n += 7) {
        // The iterator offset needs a signed type, hence the cast.
        std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(createError(cut).empty()) << "cut at " << n;
    }
    // Flipped bytes may still make a valid model; what matters is that none crashes.
    for (size_t i = 0; i < good.size(); ++i) {
        std::vector<uint8_t> bent = good;
        // XOR with 0xA5 changes four bits of one byte per copy, walking the whole file.
        bent[i] ^= 0xA5;
        createError(bent);
    }
    const std::vector<uint8_t> notAModel(64, 0x41);
    // 64 bytes of 0x41 are refused by the model reader itself, not by interpreter creation.
    EXPECT_EQ(createError(notAModel), "model rejected");
    EXPECT_EQ(TfLiteModelCreate(nullptr, 10), nullptr);
    EXPECT_EQ(TfLiteModelCreateFromFile("/nonexistent/model.tflite"), nullptr);
    EXPECT_EQ(TfLiteModelCreateFromFile("/dev/zero"), nullptr);  // must not read forever
    // A directory path must also give null rather than a model.
    EXPECT_EQ(TfLiteModelCreateFromFile("/"), nullptr);
    EXPECT_EQ(TfLiteInterpreterCreate(nullptr, nullptr), nullptr);
}

TEST(BadModels, CopiesOfTheWrongSizeAreErrors) {
    std::vector<uint8_t> bytes = smallModel().finish();
    ModelPtr model(TfLiteModelCreate(bytes.data(), bytes.size()));
    InterpreterPtr interpreter(TfLiteInterpreterCreate(model.get(), nullptr));
    ASSERT_NE(interpreter, nullptr);
    TfLiteTensor* in = TfLiteInterpreterGetInputTensor(interpreter.get(), 0);
    std::vector<float> buffer(64, 1.0f);
    // The input {1, 4, 4, 2} holds 32 floats, or 128 bytes; copies must match that exactly, so 31
    // and 64 floats both fail.
    EXPECT_EQ(TfLiteTensorByteSize(in), 32u * 4u);
    EXPECT_EQ(TfLiteTensorCopyFromBuffer(in, buffer.data(), 31 * 4), kTfLiteError);
    EXPECT_EQ(TfLiteTensorCopyFromBuffer(in, buffer.data(), 64 * 4), kTfLiteError);
    EXPECT_EQ(TfLiteTensorCopyFromBuffer(in, buffer.data(), 32 * 4), kTfLiteOk);
    ASSERT_EQ(TfLiteInterpreterInvoke(interpreter.get()), kTfLiteOk);
    const TfLiteTensor* out = TfLiteInterpreterGetOutputTensor(interpreter.get(), 0);
    // The output {1, 4, 4, 3} holds 48 floats.
    EXPECT_EQ(TfLiteTensorCopyToBuffer(out, buffer.data(), 47 * 4), kTfLiteError);
    ASSERT_EQ(TfLiteTensorCopyToBuffer(out, buffer.data(), 48 * 4), kTfLiteOk);
    EXPECT_FLOAT_EQ(buffer[0], 1.0f);  // 0.5 * 1 + 0.5 * 1
    // Index 1 is past the single input and -1 is before the first output; both give null.
    EXPECT_EQ(TfLiteInterpreterGetInputTensor(interpreter.get(), 1), nullptr);
    EXPECT_EQ(TfLiteInterpreterGetOutputTensor(interpreter.get(), -1), nullptr);
    // Dimension index 4 of a four-dimensional shape is out of range and gives -1.
    EXPECT_EQ(TfLiteTensorDim(in, 4), -1);
}

TEST(Writer, ModelsReadBackAsWritten) {
    std::vector<uint8_t> bytes = buildCardClassifier();
    // `bytes` stays alive as a named local because the ModelDef's buffers are views into it; the
    // alignment check below also relies on that.
    tflrt::ModelDef def = tflrt::readModel(bytes);
    ASSERT_EQ(def.inputs.size(), 1u);
    ASSERT_EQ(def.outputs.size(), 1u);
    const tflrt::TensorDef& in = def.tensors[static_cast<size_t>(def.inputs[0])];
    EXPECT_EQ(in.name, "input");
    EXPECT_EQ(in.shape, (std::vector<int32_t>{1, 224, 224, 3}));
    EXPECT_EQ(def.tensors[static_cast<size_t>(def.outputs[0])].name, "scores");
    ASSERT_EQ(def.operators.size(), 5u);
    EXPECT_EQ(def.operators[0].opcode, op::kMean);
    EXPECT_EQ(def.operators[1].opcode, op::kFullyConnected);
    EXPECT_EQ(def.operators[1].options.activation, tflrt::Activation::kRelu6);
    EXPECT_EQ(def.operators[4].opcode, op::kSoftmax);
    EXPECT_FLOAT_EQ(def.operators[4].options.beta, 1.0f);
    // Constant data survives byte for byte, at the alignment asked for.
    const tflrt::TensorDef& axes = def.tensors[static_cast<size_t>(def.operators[0].inputs[1])];
    // Two int32 axes make 8 bytes.
    ASSERT_EQ(def.buffers[axes.buffer].size(), 8u);
    int32_t values[2];
    std::memcpy(values, def.buffers[axes.buffer].data(), 8);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    // The offset from the start of the file is a multiple of 16; this measures placement in the
    // file only because the buffer points into `bytes`.
    EXPECT_EQ((def.buffers[axes.buffer].data() - bytes.data()) % 16, 0);

    // Writing twice gives the same bytes: the assets are reproducible.
    EXPECT_EQ(bytes, buildCardClassifier());
    tflrt::ModelDef face = tflrt::readModel(buildFaceClassifier());
    EXPECT_EQ(face.operators[0].options.filterH, 112);
    EXPECT_EQ(face.operators[0].options.filterW, 224);
    // {1, 6} matches the six scores the face asset test expects.
    EXPECT_EQ(face.operators[1].options.newShape, (std::vector<int32_t>{1, 6}));
}

}  // namespace
