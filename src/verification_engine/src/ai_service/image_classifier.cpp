/*
 * Runs a single-image classifier model: it checks that a model fits the classifiers' contract,
 * turns a picture into the input tensor and returns the raw float scores. The interpreter comes
 * from the ModelSlot, either borrowed at construction or loaded later through
 * slot().loadInBackground. predict returns none until that interpreter exists. On its first real
 * run it builds a TensorSampler sized from the model's input, and then reuses it for every later
 * picture.
 */
#include "verification_engine/src/ai_service/image_classifier.h"

#include <stdexcept>

#include "verification_engine/src/utils/number_text.h"

namespace verification_engine {

namespace {

// Seconds from whole milliseconds, written the way the console has always shown them
// ("0.012", "1.0").
std::string seconds(std::chrono::steady_clock::duration elapsed) {
    // Truncates to whole milliseconds first, so 12.7 ms is shown as 0.012 s.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return numberText(static_cast<double>(ms) / 1000);
}

// Formats a shape as a bracketed list, for example {1, 224, 224, 3} becomes "[1, 224, 224, 3]".
std::string shapeText(const std::vector<int>& shape) {
    std::string out = "[";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        out += (i ? ", " : "") + std::to_string(shape[i]);
    }
    return out + "]";
}

}  // namespace

// A non-null `borrowed` makes the slot ready at once. With null, predict gives none until a
// background load has stored an interpreter.
ImageClassifier::ImageClassifier(const EngineEnvironment& env, ModelInterpreter* borrowed,
                                 bool timings)
    : _log(env.log), _clock(env.clock), _timings(timings), _slot(borrowed) {}

// Throws instead of returning false. Inside loadInBackground the throw is caught and logged, and
// the interpreter is dropped, so the slot stays empty.
void ImageClassifier::checkContract(const ModelInterpreter& interpreter,
                                    std::optional<std::size_t> classCount) {
    if (interpreter.inputCount() != 1 || interpreter.outputCount() != 1) {
        throw std::runtime_error("a classifier needs exactly one input and one output");
    }
    const TensorInfo input = interpreter.input(0);
    if (input.shape.size() != 4 || input.shape[0] != 1 || input.shape[1] <= 0 ||
        input.shape[2] <= 0 || input.shape[3] != 3 || input.element != TensorElement::float32) {
        throw std::runtime_error("the classifier's input is not [1, height, width, 3] floats");
    }
    const TensorInfo output = interpreter.output(0);
    if (output.element != TensorElement::float32) {
        throw std::runtime_error("the classifier's scores are not floats");
    }
    if (classCount && output.elementCount() != *classCount) {
        throw std::runtime_error("the classifier gives " + std::to_string(output.elementCount()) +
                                 " scores for " + std::to_string(*classCount) + " classes");
    }
}

std::optional<std::vector<float>> ImageClassifier::predict(const QImage& image) {
    // Checked before the picture, so without an interpreter even a null image yields none rather
    // than an error.
    ModelInterpreter* interpreter = _slot.interpreterForRun(_log);
    if (interpreter == nullptr) {
        return std::nullopt;
    }
    if (image.isNull()) {
        throw std::runtime_error("no picture to classify");
    }
    const auto started = _clock->now();
    const TensorInfo input = interpreter->input(0);
    // Built once from the first run's input shape, [1, height, width, 3]: a [1, 224, 160, 3] input
    // gives width 160 and height 224. Later runs reuse this size.
    if (!_imageProcessor) {
        if (input.shape.size() != 4) {
            throw std::runtime_error("the classifier's input is not [1, height, width, 3]");
        }
        _imageProcessor.emplace(input.shape[2], input.shape[1], 0.0f, 1.0f);
    }
    const std::vector<float> values = _imageProcessor->sample(image);
    if (_timings && _log) {
        _log("tensor output = " + shapeText(input.shape));
        _log("preprocess time for recog: " + seconds(_clock->now() - started));
        _log("interpreter");
    }
    const auto run = _clock->now();
    // The byte count is the sampler's float count times four, and the runtime's copy fails if it
    // differs from the tensor's size.
    interpreter->copyToInput(0, values.data(), values.size() * sizeof(float));
    interpreter->invoke();
    if (_timings && _log) {
        _log("Recog time: " + seconds(_clock->now() - run));
    }
    // Throws if the output is not float32, so any other output type never reaches the caller.
    return readOutputAsFloats(*interpreter, 0);
}

}  // namespace verification_engine
