// The C functions. Nothing thrown inside crosses this boundary: failures become a null result or
// kTfLiteError, with the message sent to the error reporter (standard error by default).
#include "tensorflow/lite/c/c_api.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "c_api_internal.h"
#include "error.h"
#include "model_reader.h"

namespace {

// Model files larger than 1 GiB (2^30 bytes) are refused before any byte of them is read.
constexpr std::uintmax_t kMaxModelFileBytes = std::uintmax_t{1} << 30;

// Default report function: it prints the formatted message on standard error, adds a newline, and
// ignores the user data pointer.
void reportToStderr(void*, const char* format, va_list args) {
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
}

// A reporter with a null function drops every message. Otherwise the variadic arguments are passed
// on as a va_list, together with the reporter's user data.
void reportf(const tflrt::Reporter& r, const char* format, ...) {
    if (r.function == nullptr) {
        return;
    }
    va_list args;
    va_start(args, format);
    r.function(r.userData, format, args);
    va_end(args);
}

// The message goes in as a "%s" argument, so percent signs in an exception text are never read as
// format directives.
void report(const tflrt::Reporter& r, const char* message) {
    reportf(r, "%s", message);
}

// Built once, on first use, and shared by every call that has no reporter of its own.
const tflrt::Reporter& defaultReporter() {
    static const tflrt::Reporter r{reportToStderr, nullptr};
    return r;
}

// The bytes are moved into the heap-allocated model first and parsed from there. The views the
// parsed definition keeps then point into the buffer that the model owns for its whole life.
TfLiteModel* createModel(std::vector<uint8_t> bytes) {
    try {
        auto* model = new TfLiteModel;
        model->bytes = std::move(bytes);
        // If parsing throws, the half-built model is freed and the exception is passed to the
        // outer handler, which reports it and returns null.
        try {
            model->def = tflrt::readModel(model->bytes);
        } catch (...) {
            delete model;
            throw;
        }
        return model;
    } catch (const std::exception& e) {
        report(defaultReporter(), e.what());
        return nullptr;
    }
}

}  // namespace

extern "C" {

TfLiteModel* TfLiteModelCreate(const void* model_data, size_t model_size) {
    if (model_data == nullptr) {
        report(defaultReporter(), "no model data");
        return nullptr;
    }
    const auto* p = static_cast<const uint8_t*>(model_data);
    // The bytes are copied: the model stays valid whatever the caller does with its buffer.
    try {
        // The copy can throw std::bad_alloc before createModel is entered, and that case is caught
        // below.
        return createModel(std::vector<uint8_t>(p, p + model_size));
    } catch (const std::bad_alloc&) {
        report(defaultReporter(), "out of memory");
        return nullptr;
    }
}

TfLiteModel* TfLiteModelCreateFromFile(const char* model_path) {
    if (model_path == nullptr) {
        report(defaultReporter(), "no model path");
        return nullptr;
    }
    // Only a regular file of sane size: a device or a pipe would be read without end.
    std::error_code error;
    // The error_code overloads do not throw. The conditions are tested in order, so a failed size
    // lookup ends the test before is_regular_file reuses the same error_code.
    auto size = std::filesystem::file_size(model_path, error);
    if (error || !std::filesystem::is_regular_file(model_path, error) ||
        size > kMaxModelFileBytes) {
        reportf(defaultReporter(), "not a readable model file: %s", model_path);
        return nullptr;
    }
    std::ifstream file(model_path, std::ios::binary);
    if (!file) {
        reportf(defaultReporter(), "could not open the model file %s", model_path);
        return nullptr;
    }
    try {
        // The extra parentheses around the first argument keep this from being parsed as a
        // function declaration.
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
        if (file.bad()) {
            reportf(defaultReporter(), "could not read the model file %s", model_path);
            return nullptr;
        }
        return createModel(std::move(bytes));
    } catch (const std::bad_alloc&) {
        report(defaultReporter(), "out of memory");
        return nullptr;
    }
}

void TfLiteModelDelete(TfLiteModel* model) {
    delete model;
}

TfLiteInterpreterOptions* TfLiteInterpreterOptionsCreate(void) {
    // The nothrow form means that, when memory runs out, the caller gets null instead of an
    // exception crossing into C.
    auto* options = new (std::nothrow) TfLiteInterpreterOptions;
    if (options != nullptr) {
        options->reporter = defaultReporter();
    }
    return options;
}

void TfLiteInterpreterOptionsDelete(TfLiteInterpreterOptions* options) {
    delete options;
}

// The count is stored as given. The interpreter starts a thread pool only for values above 1, and
// fuses blocks otherwise.
void TfLiteInterpreterOptionsSetNumThreads(TfLiteInterpreterOptions* options, int32_t num_threads) {
    if (options != nullptr) {
        options->threads = num_threads;
    }
}

void TfLiteInterpreterOptionsAddDelegate(TfLiteInterpreterOptions* options,
                                         TfLiteDelegate* delegate) {
    // Delegates are only recorded, and a null delegate or null options object is ignored.
    if (options != nullptr && delegate != nullptr) {
        options->delegates.push_back(delegate);
    }
}

void TfLiteInterpreterOptionsSetErrorReporter(TfLiteInterpreterOptions* options,
                                              void (*reporter)(void* user_data, const char* format,
                                                               va_list args),
                                              void* user_data) {
    if (options != nullptr) {
        // A null function restores the default standard-error reporter; it does not silence
        // reporting.
        options->reporter =
            reporter != nullptr ? tflrt::Reporter{reporter, user_data} : defaultReporter();
    }
}

TfLiteInterpreter* TfLiteInterpreterCreate(const TfLiteModel* model,
                                           const TfLiteInterpreterOptions* optional_options) {
    // The reporter is copied by value, so the options may be deleted as soon as this returns. It
    // also reports failures that happen before any interpreter exists.
    tflrt::Reporter reporter =
        optional_options != nullptr ? optional_options->reporter : defaultReporter();
    if (model == nullptr) {
        report(reporter, "no model");
        return nullptr;
    }
    // Without options the thread count is -1, which the interpreter handles the same way as 1.
    int threads = optional_options != nullptr ? optional_options->threads : -1;
    try {
        auto* interpreter = new TfLiteInterpreter;
        interpreter->reporter = reporter;
        // If building the interpreter throws, the shell is freed and the exception is rethrown to
        // the handlers below.
        try {
            // Delegates run on the processor here: they are accepted and change nothing.
            interpreter->impl = std::make_unique<tflrt::Interpreter>(model->def, threads);
        } catch (...) {
            delete interpreter;
            throw;
        }
        return interpreter;
    } catch (const std::bad_alloc&) {
        report(reporter, "out of memory");
    } catch (const std::exception& e) {
        report(reporter, e.what());
    }
    return nullptr;
}

void TfLiteInterpreterDelete(TfLiteInterpreter* interpreter) {
    delete interpreter;
}

int32_t TfLiteInterpreterGetInputTensorCount(const TfLiteInterpreter* interpreter) {
    // A null interpreter counts as having no inputs.
    return interpreter != nullptr ? static_cast<int32_t>(interpreter->impl->inputCount()) : 0;
}

TfLiteTensor* TfLiteInterpreterGetInputTensor(const TfLiteInterpreter* interpreter,
                                              int32_t input_index) {
    // Negative indices are tested before the cast to size_t. Any index at or past the count gives
    // null instead of a lookup.
    if (interpreter == nullptr || input_index < 0 ||
        static_cast<size_t>(input_index) >= interpreter->impl->inputCount()) {
        return nullptr;
    }
    return interpreter->impl->inputTensor(static_cast<size_t>(input_index));
}

int32_t TfLiteInterpreterGetOutputTensorCount(const TfLiteInterpreter* interpreter) {
    return interpreter != nullptr ? static_cast<int32_t>(interpreter->impl->outputCount()) : 0;
}

const TfLiteTensor* TfLiteInterpreterGetOutputTensor(const TfLiteInterpreter* interpreter,
                                                     int32_t output_index) {
    if (interpreter == nullptr || output_index < 0 ||
        static_cast<size_t>(output_index) >= interpreter->impl->outputCount()) {
        return nullptr;
    }
    return interpreter->impl->outputTensor(static_cast<size_t>(output_index));
}

TfLiteStatus TfLiteInterpreterAllocateTensors(TfLiteInterpreter* interpreter) {
    // The arena is planned and bound when the interpreter is created.
    return interpreter != nullptr ? kTfLiteOk : kTfLiteError;
}

// Any std::exception thrown while the kernels run becomes kTfLiteError, and its message goes to
// the interpreter's own reporter.
TfLiteStatus TfLiteInterpreterInvoke(TfLiteInterpreter* interpreter) {
    if (interpreter == nullptr) {
        return kTfLiteError;
    }
    try {
        interpreter->impl->invoke();
        return kTfLiteOk;
    } catch (const std::exception& e) {
        report(interpreter->reporter, e.what());
        return kTfLiteError;
    }
}

TfLiteType TfLiteTensorType(const TfLiteTensor* tensor) {
    return tensor != nullptr ? tensor->type : kTfLiteNoType;
}

int32_t TfLiteTensorNumDims(const TfLiteTensor* tensor) {
    return tensor != nullptr ? static_cast<int32_t>(tensor->dims.size()) : -1;
}

int32_t TfLiteTensorDim(const TfLiteTensor* tensor, int32_t dim_index) {
    if (tensor == nullptr || dim_index < 0 ||
        static_cast<size_t>(dim_index) >= tensor->dims.size()) {
        return -1;
    }
    return tensor->dims[static_cast<size_t>(dim_index)];
}

size_t TfLiteTensorByteSize(const TfLiteTensor* tensor) {
    return tensor != nullptr ? tensor->bytes : 0;
}

void* TfLiteTensorData(const TfLiteTensor* tensor) {
    return tensor != nullptr ? tensor->data : nullptr;
}

const char* TfLiteTensorName(const TfLiteTensor* tensor) {
    return tensor != nullptr ? tensor->name.c_str() : nullptr;
}

TfLiteStatus TfLiteTensorCopyFromBuffer(TfLiteTensor* tensor, const void* input_data,
                                        size_t input_data_size) {
    // The copy is refused for constant tensors and for any size other than the tensor's exact byte
    // count. A null source is allowed only for a zero-byte copy, which succeeds without touching
    // memory.
    if (tensor == nullptr || tensor->constant || input_data_size != tensor->bytes ||
        (input_data == nullptr && input_data_size > 0) ||
        (tensor->data == nullptr && tensor->bytes > 0)) {
        return kTfLiteError;
    }
    if (input_data_size > 0) {
        std::memcpy(tensor->data, input_data, input_data_size);
    }
    return kTfLiteOk;
}

TfLiteStatus TfLiteTensorCopyToBuffer(const TfLiteTensor* output_tensor, void* output_data,
                                      size_t output_data_size) {
    // Unlike the copy in, this one also reads constant tensors; the size must still match exactly.
    if (output_tensor == nullptr || output_data_size != output_tensor->bytes ||
        (output_data == nullptr && output_data_size > 0) ||
        (output_tensor->data == nullptr && output_tensor->bytes > 0)) {
        return kTfLiteError;
    }
    if (output_data_size > 0) {
        std::memcpy(output_data, output_tensor->data, output_data_size);
    }
    return kTfLiteOk;
}

}  // extern "C"
