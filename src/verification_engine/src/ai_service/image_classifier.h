// What the face and card classifiers share: one float input [1, height, width, 3] fed with raw
// 0..255 channel values, one float output of class scores.
#pragma once

#include <optional>
#include <vector>

#include <QImage>

#include "verification_engine/src/ai_service/model_slot.h"
#include "verification_engine/src/utils/inage_utils.h"

namespace verification_engine {

class ImageClassifier {
public:
    // `timings` adds the face classifier's lines on its input shape and its times.
    ImageClassifier(const EngineEnvironment& env, ModelInterpreter* borrowed, bool timings);

    ModelSlot& slot() { return _slot; }
    ModelInterpreter* interpreter() const { return _slot.interpreter(); }

    // The class scores; none without an interpreter. Raises std::runtime_error when the run
    // fails.
    std::optional<std::vector<float>> predict(const QImage& image);

    // Refuses a model outside the classifiers' contract; `classCount` also fixes the number
    // of scores.
    static void checkContract(const ModelInterpreter& interpreter,
                              std::optional<std::size_t> classCount);

private:
    LogSink _log;
    std::shared_ptr<const Clock> _clock;
    bool _timings;
    ModelSlot _slot;
    std::optional<TensorSampler> _imageProcessor;
};

}  // namespace verification_engine
