// The TensorFlow Lite runtime behind ModelInterpreter.
#include <stdexcept>

#include "verification_engine/src/ai_service/model_interpreter.h"

#ifdef VERIFICATION_ENGINE_HAS_TFLITE
#include "tensorflow/lite/c/c_api.h"
#include "tensorflow/lite/delegates/gpu/delegate.h"
#endif

namespace verification_engine {

#ifdef VERIFICATION_ENGINE_HAS_TFLITE
namespace {

// Copies a tensor's dimensions, element type and byte size into a TensorInfo; types other than
// float32 and uint8 become `other`. Throws on a null tensor.
TensorInfo describe(const TfLiteTensor* tensor) {
    if (tensor == nullptr) {
        throw std::runtime_error("no such tensor");
    }
    TensorInfo info;
    for (int d = 0; d < TfLiteTensorNumDims(tensor); ++d) {
        info.shape.push_back(TfLiteTensorDim(tensor, d));
    }
    switch (TfLiteTensorType(tensor)) {
        case kTfLiteFloat32:
            info.element = TensorElement::float32;
            break;
        case kTfLiteUInt8:
            info.element = TensorElement::uint8;
            break;
        default:
            info.element = TensorElement::other;
    }
    info.byteSize = TfLiteTensorByteSize(tensor);
    return info;
}

// Owns one model, its optional GPU delegate and the interpreter built from them. After
// construction the tensors are allocated, so inputs can be copied in and the model run at once.
class TfLiteModelInterpreter final : public ModelInterpreter {
public:
    TfLiteModelInterpreter(const QByteArray& bytes, const InterpreterOptions& options)
        : _bytes(bytes) {
        // The runtime reads constant tensors from these bytes for as long as the model lives.
        _model = TfLiteModelCreate(_bytes.constData(), static_cast<size_t>(_bytes.size()));
        // Nothing else has been created yet, so throwing here leaks nothing.
        if (_model == nullptr) {
            throw std::runtime_error("the model file could not be read");
        }
        // The interpreter takes its settings at creation, which is why they are deleted right
        // after TfLiteInterpreterCreate.
        TfLiteInterpreterOptions* settings = TfLiteInterpreterOptionsCreate();
        if (options.gpuDelegate) {
            TfLiteGpuDelegateOptionsV2 gpu = TfLiteGpuDelegateOptionsV2Default();
            gpu.is_precision_loss_allowed = options.gpuDelegate->isPrecisionLossAllowed;
            gpu.inference_preference = options.gpuDelegate->inferencePreference;
            gpu.inference_priority1 = options.gpuDelegate->inferencePriority1;
            gpu.inference_priority2 = options.gpuDelegate->inferencePriority2;
            gpu.inference_priority3 = options.gpuDelegate->inferencePriority3;
            gpu.experimental_flags = options.gpuDelegate->experimentalFlags;
            gpu.max_delegated_partitions = options.gpuDelegate->maxDelegatedPartitions;
            // A phone without a usable GPU still gets the model, on the processor.
            _delegate = TfLiteGpuDelegateV2Create(&gpu);
            if (_delegate != nullptr) {
                TfLiteInterpreterOptionsAddDelegate(settings, _delegate);
            }
        }
        _interpreter = TfLiteInterpreterCreate(_model, settings);
        TfLiteInterpreterOptionsDelete(settings);
        if (_interpreter == nullptr) {
            // A constructor that throws never reaches the destructor, so the model and delegate
            // are released here by hand.
            release();
            throw std::runtime_error("the interpreter could not be created");
        }
        // Input and output tensors cannot be filled or read until they are allocated, so a failure
        // here rejects the whole model.
        if (TfLiteInterpreterAllocateTensors(_interpreter) != kTfLiteOk) {
            release();
            throw std::runtime_error("the tensors could not be allocated");
        }
    }

    ~TfLiteModelInterpreter() override { release(); }

    int inputCount() const override { return TfLiteInterpreterGetInputTensorCount(_interpreter); }
    int outputCount() const override { return TfLiteInterpreterGetOutputTensorCount(_interpreter); }
    TensorInfo input(int index) const override {
        checkIndex(index, inputCount());
        return describe(TfLiteInterpreterGetInputTensor(_interpreter, index));
    }
    TensorInfo output(int index) const override {
        checkIndex(index, outputCount());
        return describe(TfLiteInterpreterGetOutputTensor(_interpreter, index));
    }
    void copyToInput(int index, const void* data, std::size_t bytes) override {
        checkIndex(index, inputCount());
        // The runtime refuses a buffer whose byte count differs from the tensor's size, and that
        // refusal becomes the exception.
        if (TfLiteTensorCopyFromBuffer(TfLiteInterpreterGetInputTensor(_interpreter, index), data,
                                       bytes) != kTfLiteOk) {
            throw std::runtime_error("the input does not match the model's input tensor");
        }
    }
    void invoke() override {
        if (TfLiteInterpreterInvoke(_interpreter) != kTfLiteOk) {
            throw std::runtime_error("the model run failed");
        }
    }
    void copyFromOutput(int index, void* data, std::size_t bytes) const override {
        checkIndex(index, outputCount());
        if (TfLiteTensorCopyToBuffer(TfLiteInterpreterGetOutputTensor(_interpreter, index), data,
                                     bytes) != kTfLiteOk) {
            throw std::runtime_error("the output buffer does not match the output tensor");
        }
    }

private:
    // Runs before every indexed runtime call, so a bad index raises std::runtime_error instead of
    // reaching the runtime.
    static void checkIndex(int index, int count) {
        if (index < 0 || index >= count) {
            throw std::runtime_error("tensor index out of range");
        }
    }

    // The interpreter is deleted first because it uses both the delegate and the model. Each
    // pointer is set to null, so a second call does nothing.
    void release() {
        if (_interpreter != nullptr) {
            TfLiteInterpreterDelete(_interpreter);
            _interpreter = nullptr;
        }
        if (_delegate != nullptr) {
            TfLiteGpuDelegateV2Delete(_delegate);
            _delegate = nullptr;
        }
        if (_model != nullptr) {
            TfLiteModelDelete(_model);
            _model = nullptr;
        }
    }

    QByteArray _bytes;
    TfLiteModel* _model = nullptr;
    TfLiteDelegate* _delegate = nullptr;
    TfLiteInterpreter* _interpreter = nullptr;
};

// Every call builds a new interpreter. Constructor errors pass through to the caller, and
// ModelSlot uses them to retry without the GPU delegate.
class TfLiteFactory final : public InterpreterFactory {
public:
    std::unique_ptr<ModelInterpreter> create(const QByteArray& model,
                                             const InterpreterOptions& options) override {
        return std::make_unique<TfLiteModelInterpreter>(model, options);
    }
};

}  // namespace

std::shared_ptr<InterpreterFactory> tfliteInterpreterFactory() {
    return std::make_shared<TfLiteFactory>();
}

#else

namespace {
// Every create throws, so a background load only logs the error and its slot stays without an
// interpreter.
class MissingRuntime final : public InterpreterFactory {
public:
    std::unique_ptr<ModelInterpreter> create(const QByteArray&,
                                             const InterpreterOptions&) override {
        throw std::runtime_error("this build has no TensorFlow Lite runtime");
    }
};
}  // namespace

std::shared_ptr<InterpreterFactory> tfliteInterpreterFactory() {
    return std::make_shared<MissingRuntime>();
}

#endif

}  // namespace verification_engine
