// Scores a capture-window picture of an identity card: one score per model class of
// CardValidationClass, in that order.
#pragma once

#include "verification_engine/src/ai_service/image_classifier.h"

namespace verification_engine {

class CardLiveness : public ImageClassifier {
public:
    static constexpr const char* modelPath =
        "models/"
        "cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite";

    // The GPU delegate settings used on Android.
    static GpuDelegateSettings gpuSettings();

    // Loads the model asset in the background, with the GPU delegate on Android.
    explicit CardLiveness(const EngineEnvironment& env);
};

}  // namespace verification_engine
