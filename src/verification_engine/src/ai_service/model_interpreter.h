// A model ready to run: what the detector and the classifiers need of an interpreter, so that
// tests can put a model of their own in its place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>

namespace verification_engine {

enum class TensorElement { float32, uint8, other };

struct TensorInfo {
    std::vector<int> shape;
    TensorElement element = TensorElement::other;
    std::size_t byteSize = 0;

    std::size_t elementCount() const;
};

class ModelInterpreter {
public:
    virtual ~ModelInterpreter() = default;

    virtual int inputCount() const = 0;
    virtual int outputCount() const = 0;
    virtual TensorInfo input(int index) const = 0;
    virtual TensorInfo output(int index) const = 0;
    // Each raises std::runtime_error when the runtime refuses.
    virtual void copyToInput(int index, const void* data, std::size_t bytes) = 0;
    virtual void invoke() = 0;
    virtual void copyFromOutput(int index, void* data, std::size_t bytes) const = 0;
};

// Settings of the GPU delegate, in the order of the runtime's options record.
struct GpuDelegateSettings {
    std::int32_t isPrecisionLossAllowed = 0;
    std::int32_t inferencePreference = 0;
    std::int32_t inferencePriority1 = 0;
    std::int32_t inferencePriority2 = 0;
    std::int32_t inferencePriority3 = 0;
    std::int64_t experimentalFlags = 0;
    std::int32_t maxDelegatedPartitions = 0;
};

struct InterpreterOptions {
    std::optional<GpuDelegateSettings> gpuDelegate;
};

class InterpreterFactory {
public:
    virtual ~InterpreterFactory() = default;
    // An interpreter with its tensors allocated. Raises std::runtime_error with the reason.
    virtual std::unique_ptr<ModelInterpreter> create(const QByteArray& model,
                                                     const InterpreterOptions& options) = 0;
};

// The TensorFlow Lite runtime. A GPU delegate that cannot be made is left out.
std::shared_ptr<InterpreterFactory> tfliteInterpreterFactory();

// Workers receive interpreters by native address.
std::uint64_t addressOf(ModelInterpreter* interpreter);
ModelInterpreter* interpreterAt(std::uint64_t address);

// Output `index` as doubles; float32 and uint8 outputs are read, others raise.
std::vector<double> readOutputAsDoubles(const ModelInterpreter& interpreter, int index);
std::vector<float> readOutputAsFloats(const ModelInterpreter& interpreter, int index);

}  // namespace verification_engine
