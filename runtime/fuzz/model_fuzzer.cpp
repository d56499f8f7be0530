// Feeds arbitrary bytes to model creation and interpreter creation, and runs the interpreters
// that come out small. Any crash, hang, leak or sanitizer report is a bug in the runtime.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "c_api_internal.h"
#include "error.h"
#include "model_reader.h"
#include "tensorflow/lite/c/c_api.h"

namespace {

void quiet(void*, const char*, va_list) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Keep each input's memory modest so that the fuzzer explores instead of paging.
    tflrt::ResourceLimits& limits = tflrt::resourceLimits();
    limits.maxTensorBytes = size_t{16} << 20;
    limits.maxArenaBytes = size_t{64} << 20;
    limits.maxIndirectionEntries = size_t{1} << 20;

    // Reading first, silently: the C function would print every rejection.
    try {
        tflrt::readModel(std::span<const uint8_t>(data, size));
    } catch (const tflrt::RuntimeError&) {
        return 0;
    }
    TfLiteModel* model = TfLiteModelCreate(data, size);
    if (model == nullptr) {
        return 0;
    }
    TfLiteInterpreterOptions* options = TfLiteInterpreterOptionsCreate();
    TfLiteInterpreterOptionsSetErrorReporter(options, quiet, nullptr);
    TfLiteInterpreter* interpreter = TfLiteInterpreterCreate(model, options);
    TfLiteInterpreterOptionsDelete(options);
    TfLiteModelDelete(model);
    if (interpreter == nullptr) {
        return 0;
    }
    if (interpreter->impl->arenaBytes() <= (size_t{8} << 20) &&
        interpreter->impl->multiplyAdds() <= 2e7) {
        for (int32_t i = 0; i < TfLiteInterpreterGetInputTensorCount(interpreter); ++i) {
            TfLiteTensor* t = TfLiteInterpreterGetInputTensor(interpreter, i);
            std::vector<uint8_t> zeros(TfLiteTensorByteSize(t), 0);
            TfLiteTensorCopyFromBuffer(t, zeros.data(), zeros.size());
        }
        TfLiteInterpreterInvoke(interpreter);
        for (int32_t i = 0; i < TfLiteInterpreterGetOutputTensorCount(interpreter); ++i) {
            const TfLiteTensor* t = TfLiteInterpreterGetOutputTensor(interpreter, i);
            std::vector<uint8_t> out(TfLiteTensorByteSize(t));
            TfLiteTensorCopyToBuffer(t, out.data(), out.size());
        }
    }
    TfLiteInterpreterDelete(interpreter);
    return 0;
}
