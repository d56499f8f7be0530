// What the opaque C types hold.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <memory>
#include <vector>

#include "interpreter.h"
#include "model_def.h"
#include "tensorflow/lite/c/c_api.h"
#include "tensorflow/lite/delegates/gpu/delegate.h"

namespace tflrt {

struct Reporter {
    void (*function)(void* userData, const char* format, va_list args) = nullptr;
    void* userData = nullptr;
};

}  // namespace tflrt

struct TfLiteModel {
    std::vector<uint8_t> bytes;  // the model's own copy; def's buffers point into it
    tflrt::ModelDef def;
};

struct TfLiteInterpreterOptions {
    int32_t threads = -1;
    std::vector<TfLiteDelegate*> delegates;
    tflrt::Reporter reporter;
};

struct TfLiteInterpreter {
    std::unique_ptr<tflrt::Interpreter> impl;
    tflrt::Reporter reporter;
};

struct TfLiteDelegate {
    TfLiteGpuDelegateOptionsV2 gpuOptions;
};
