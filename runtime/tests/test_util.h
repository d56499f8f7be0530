// Small helpers shared by the runtime's tests: owning wrappers over the C objects and file reads.
#pragma once

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "tensorflow/lite/c/c_api.h"

namespace tflrt_test {

// Each deleter lets a unique_ptr release its C object through the matching C API delete call when
// it goes out of scope.
struct ModelDeleter {
    void operator()(TfLiteModel* m) const { TfLiteModelDelete(m); }
};
struct InterpreterDeleter {
    void operator()(TfLiteInterpreter* i) const { TfLiteInterpreterDelete(i); }
};
struct OptionsDeleter {
    void operator()(TfLiteInterpreterOptions* o) const { TfLiteInterpreterOptionsDelete(o); }
};
using ModelPtr = std::unique_ptr<TfLiteModel, ModelDeleter>;
using InterpreterPtr = std::unique_ptr<TfLiteInterpreter, InterpreterDeleter>;
using OptionsPtr = std::unique_ptr<TfLiteInterpreterOptions, OptionsDeleter>;

// The environment variable wins; otherwise the path is relative to the current working directory,
// so tests run from elsewhere must set it.
inline std::string sharedDir() {
    const char* dir = std::getenv("ONBOARDING_SHARED_DIR");
    return dir != nullptr ? dir : "../shared";
}

inline std::string assetDir() {
    const char* dir = std::getenv("ONBOARDING_ASSET_DIR");
    return dir != nullptr ? dir : "assets";
}

// A missing or unreadable file yields an empty vector rather than an error, so callers cannot tell
// it from an empty file.
inline std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

inline std::vector<float> readFloats(const std::string& path) {
    std::vector<uint8_t> bytes = readBytes(path);
    // Trailing bytes that do not fill a whole float are dropped: 10 bytes give 2 floats, read in
    // host byte order.
    std::vector<float> values(bytes.size() / sizeof(float));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(float));
    return values;
}

// Runs a one-input, one-output float model and returns its output.
inline std::vector<float> runOnce(TfLiteInterpreter* interpreter, const std::vector<float>& in) {
    TfLiteTensor* input = TfLiteInterpreterGetInputTensor(interpreter, 0);
    // The copy fails unless the input's byte size matches the tensor's exactly, and tensors must
    // already be allocated; either failure, or a failed invoke, gives an empty result.
    if (TfLiteTensorCopyFromBuffer(input, in.data(), in.size() * sizeof(float)) != kTfLiteOk ||
        TfLiteInterpreterInvoke(interpreter) != kTfLiteOk) {
        return {};
    }
    const TfLiteTensor* output = TfLiteInterpreterGetOutputTensor(interpreter, 0);
    std::vector<float> out(TfLiteTensorByteSize(output) / sizeof(float));
    TfLiteTensorCopyToBuffer(output, out.data(), out.size() * sizeof(float));
    return out;
}

}  // namespace tflrt_test
