// Scores a capture-window image of a face: positions 0 to 4 are a bare face, a hand, a mask,
// sunglasses and another cover.
#pragma once

#include "verification_engine/src/ai_service/image_classifier.h"

namespace verification_engine {

class FaceLiveness : public ImageClassifier {
public:
    static constexpr const char* modelPath =
        "models/Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite";

    // Loads the model asset in the background (the UI side).
    explicit FaceLiveness(const EngineEnvironment& env);
    // Uses an interpreter created elsewhere; nothing is loaded (the worker side).
    FaceLiveness(const EngineEnvironment& env, ModelInterpreter* interpreter);
};

}  // namespace verification_engine
