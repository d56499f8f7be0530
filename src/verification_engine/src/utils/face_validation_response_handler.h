// The face verdicts with the texts that reach the screens.
#pragma once

#include <string>

namespace verification_engine {

enum class FaceValidationClass {
    VALID,
    HAND,
    MASK,
    SUNGLASSES,
    COVER,
    NO_FACE,
    SMALL_FACE,
    BIG_FACE,
    TWO_FACE,
    NO_FACE_FRONT,
    NO_FACE_RIGHT,
    NO_FACE_LEFT,
    MISS_TRACKING_FACE,
    DEEPFAKE,
    CLOSE_EYES,
};

inline constexpr int faceValidationClassCount = 15;

struct FaceValidationClassExt {
    static std::string name(FaceValidationClass value);
    static std::string enMessage(FaceValidationClass value);
    static std::string vnMessage(FaceValidationClass value);
};

// "FaceValidationClass." followed by the value's name.
std::string toString(FaceValidationClass value);

}  // namespace verification_engine
