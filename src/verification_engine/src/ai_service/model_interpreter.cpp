/*
 * Holds helpers shared by every ModelInterpreter. One counts a tensor's elements, two turn an
 * interpreter pointer into a plain integer and back so workers can receive it, and two copy an
 * output tensor into host vectors of floats or doubles.
 */
#include "verification_engine/src/ai_service/model_interpreter.h"

#include <cstring>
#include <stdexcept>

namespace verification_engine {

// Multiplies the dimensions, counting a non-positive one as zero: [1, -1, 3] gives 0. An empty
// shape gives 1.
std::size_t TensorInfo::elementCount() const {
    std::size_t count = 1;
    for (int d : shape) {
        count *= d > 0 ? static_cast<std::size_t>(d) : 0;
    }
    return count;
}

// Round-trips with interpreterAt. Neither side owns the interpreter, so the address is only valid
// while its owner keeps it alive.
std::uint64_t addressOf(ModelInterpreter* interpreter) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(interpreter));
}

ModelInterpreter* interpreterAt(std::uint64_t address) {
    return reinterpret_cast<ModelInterpreter*>(static_cast<std::uintptr_t>(address));
}

std::vector<double> readOutputAsDoubles(const ModelInterpreter& interpreter, int index) {
    const TensorInfo info = interpreter.output(index);
    if (info.element == TensorElement::float32) {
        const std::vector<float> floats = readOutputAsFloats(interpreter, index);
        return std::vector<double>(floats.begin(), floats.end());
    }
    // Each byte becomes its plain value 0 to 255; no scale or offset is applied.
    if (info.element == TensorElement::uint8) {
        std::vector<std::uint8_t> bytes(info.byteSize);
        interpreter.copyFromOutput(index, bytes.data(), bytes.size());
        return std::vector<double>(bytes.begin(), bytes.end());
    }
    throw std::runtime_error("output " + std::to_string(index) + " is neither float32 nor uint8");
}

std::vector<float> readOutputAsFloats(const ModelInterpreter& interpreter, int index) {
    const TensorInfo info = interpreter.output(index);
    // The byte size must split into whole floats: 40 bytes give 10 values.
    if (info.element != TensorElement::float32 || info.byteSize % sizeof(float) != 0) {
        throw std::runtime_error("output " + std::to_string(index) + " is not float32");
    }
    std::vector<float> values(info.byteSize / sizeof(float));
    interpreter.copyFromOutput(index, values.data(), info.byteSize);
    return values;
}

}  // namespace verification_engine
