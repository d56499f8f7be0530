// The GPU delegate of this runtime: a record of the options asked for. Interpreters given it run
// on the processor like any other.
#include "tensorflow/lite/delegates/gpu/delegate.h"

#include <new>

#include "c_api_internal.h"

extern "C" {

TfLiteGpuDelegateOptionsV2 TfLiteGpuDelegateOptionsV2Default(void) {
    TfLiteGpuDelegateOptionsV2 options{};
    options.is_precision_loss_allowed = 0;
    options.inference_preference = TFLITE_GPU_INFERENCE_PREFERENCE_FAST_SINGLE_ANSWER;
    options.inference_priority1 = TFLITE_GPU_INFERENCE_PRIORITY_MAX_PRECISION;
    options.inference_priority2 = TFLITE_GPU_INFERENCE_PRIORITY_AUTO;
    options.inference_priority3 = TFLITE_GPU_INFERENCE_PRIORITY_AUTO;
    options.experimental_flags = TFLITE_GPU_EXPERIMENTAL_FLAGS_NONE;
    options.max_delegated_partitions = 1;
    return options;
}

TfLiteDelegate* TfLiteGpuDelegateV2Create(const TfLiteGpuDelegateOptionsV2* options) {
    auto* delegate = new (std::nothrow) TfLiteDelegate;
    if (delegate != nullptr) {
        delegate->gpuOptions = options != nullptr ? *options : TfLiteGpuDelegateOptionsV2Default();
    }
    return delegate;
}

void TfLiteGpuDelegateV2Delete(TfLiteDelegate* delegate) {
    delete delegate;
}

}  // extern "C"
