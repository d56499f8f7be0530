// The stand-in face and card classifiers that the module ships until a deployment puts the
// bank's trained models in their place. Their rules are in classifier_models.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tflrt::writer {

inline constexpr const char* kFaceClassifierFile =
    "Faceliveness_mobilenetv2_0.25_mymodel_3_train_01042022_export_01042022.tflite";
inline constexpr const char* kCardClassifierFile =
    "cardliveness_mymodel_12_mobilenetv2_26classes_finger_spotlight_04042022_1553.tflite";

inline constexpr int32_t kClassifierInputSize = 224;
inline constexpr int32_t kFaceClassCount = 6;
inline constexpr int32_t kCardClassCount = 26;

std::vector<uint8_t> buildFaceClassifier();
std::vector<uint8_t> buildCardClassifier();

}  // namespace tflrt::writer
