// Finds faces in an RGB image with the face-detection model.
#pragma once

#include <optional>
#include <vector>

#include <QImage>

#include "verification_engine/src/ai_service/model_slot.h"
#include "verification_engine/src/ai_service/models/anchor_option.h"
#include "verification_engine/src/ai_service/models/detection.h"
#include "verification_engine/src/ai_service/models/options_face.h"
#include "verification_engine/src/utils/inage_utils.h"

namespace verification_engine {

class Detector {
public:
    static constexpr const char* modelPath = "models/face_detection_back.tflite";

    static const OptionsFace& options();
    static const AnchorOption& anchors();

    // Loads the model asset in the background (the UI side).
    explicit Detector(const EngineEnvironment& env);
    // Wraps an interpreter created elsewhere; ready at once (the worker side).
    Detector(const EngineEnvironment& env, ModelInterpreter* interpreter);

    ModelInterpreter* interpreter() const { return _slot.interpreter(); }

    // Faces, highest score first, as fractions of `image`; none without an interpreter.
    // Raises std::runtime_error when the model's tensors do not fit or the run fails.
    std::optional<std::vector<Detection>> predict(const QImage& image);

private:
    LogSink _log;
    ModelSlot _slot;
    std::optional<TensorSampler> _imageProcessor;
    std::optional<std::vector<Anchor>> _anchorList;
};

}  // namespace verification_engine
