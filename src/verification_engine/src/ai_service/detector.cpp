/*
 * Runs the face detection model. The picture is sampled to the model's input size, the model is
 * invoked, and its two outputs (boxes, then scores) are decoded against a fixed anchor grid. The
 * decoded faces are then thinned by non-maximum suppression, and removeFixedBox is applied. The
 * anchors and the image processor are built on the first successful run and kept. The interpreter
 * comes from a background load or is borrowed from another Detector.
 */
#include "verification_engine/src/ai_service/detector.h"

#include <stdexcept>

#include "verification_engine/src/utils/util_face.h"

namespace verification_engine {

const OptionsFace& Detector::options() {
    static const OptionsFace value{
        .classCount = 1,
        .boxCount = 896,
        .coordsPerBox = 16,
        .keypointOffset = 4,
        .scoreClip = 100.0,
        .minScore = 0.8,
        .keypointCount = 6,
        .valuesPerKeypoint = 2,
        .boxOffset = 0,
        .xScale = 256.0,
        .yScale = 256.0,
        .wScale = 256.0,
        .hScale = 256.0,
        .exponentialSize = false,
        .xFirst = true,
        .sigmoidScores = true,
        .flipVertical = false,
    };
    return value;
}

const AnchorOption& Detector::anchors() {
    static const AnchorOption value{
        .inputWidth = 256,
        .inputHeight = 256,
        .minScale = 0.1484375,
        .maxScale = 0.75,
        .offsetX = 0.5,
        .offsetY = 0.5,
        .layerCount = 4,
        .featureMapWidth = {},
        .featureMapHeight = {},
        .strides = {16, 32, 32, 32},
        .aspectRatios = {1.0},
        .reduceLowestLayer = false,
        .interpolatedRatio = 1.0,
        .fixedSize = true,
    };
    return value;
}

Detector::Detector(const EngineEnvironment& env) : _log(env.log) {
    _slot.loadInBackground(env, modelPath, InterpreterOptions{});
}

Detector::Detector(const EngineEnvironment& env, ModelInterpreter* interpreter)
    : _log(env.log), _slot(interpreter) {}

// Returns nullopt while no interpreter is available. This check comes before the picture check, so
// a null picture only throws once a model is there.
std::optional<std::vector<Detection>> Detector::predict(const QImage& image) {
    ModelInterpreter* interpreter = _slot.interpreterForRun(_log);
    if (interpreter == nullptr) {
        return std::nullopt;
    }
    if (image.isNull()) {
        throw std::runtime_error("no picture to search");
    }
    if (!_anchorList) {
        _anchorList = getAnchors(anchors());
    }
    if (!_imageProcessor) {
        const TensorInfo input = interpreter->input(0);
        if (input.shape.size() != 4 || input.shape[3] != 3 ||
            input.element != TensorElement::float32) {
            throw std::runtime_error("the face model's input is not [1, height, width, 3] floats");
        }
        // Width comes from shape[2] and height from shape[1], so a [1, 256, 256, 3] input is
        // sampled at 256 × 256.
        _imageProcessor.emplace(input.shape[2], input.shape[1], 127.5f, 127.5f);
    }
    const std::vector<float> values = _imageProcessor->sample(image);
    // The output count is checked on every call, after sampling and before any input is copied.
    if (interpreter->outputCount() != 2) {
        throw std::runtime_error("the face model must have two outputs");
    }
    interpreter->copyToInput(0, values.data(), values.size() * sizeof(float));
    interpreter->invoke();
    // Output 0 is read as boxes and output 1 as scores; note that process() takes the scores
    // first.
    const std::vector<double> rawBoxes = readOutputAsDoubles(*interpreter, 0);
    const std::vector<double> rawScores = readOutputAsDoubles(*interpreter, 1);

    std::vector<Detection> detections = process(options(), rawScores, rawBoxes, *_anchorList);
    // Suppression is given the picture's own width and height.
    detections = origNms(detections, image.width(), image.height());
    removeFixedBox(detections);
    return detections;
}

}  // namespace verification_engine
