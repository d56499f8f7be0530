/*
 * Gives each face verdict a name, an English message and a Vietnamese message from one table
 * indexed by the enum's value, and formats verdicts as text.
 */
#include "verification_engine/src/utils/face_validation_response_handler.h"

#include <array>
#include <stdexcept>

namespace verification_engine {

namespace {

struct FaceTexts {
    const char* name;
    const char* en;
    const char* vn;
};

// Shared by HAND, MASK, SUNGLASSES and COVER, so these four verdicts show the same English text.
constexpr const char* unobstructedEn = "Make sure your face is unobstructed";
// The Vietnamese text ends with a blank, as the screens have always shown it.
constexpr const char* unobstructedVn = "Đảm bảo khuôn mặt không bị che khuất ";

// Entry i serves enum value i. A new verdict needs its entry at the matching position, or every
// later entry answers for the wrong value.
constexpr std::array<FaceTexts, faceValidationClassCount> faceTexts{{
    {"VALID", "Valid Face", "Khuôn mặt hợp lệ"},
    {"HAND", unobstructedEn, unobstructedVn},
    {"MASK", unobstructedEn, unobstructedVn},
    {"SUNGLASSES", unobstructedEn, unobstructedVn},
    {"COVER", unobstructedEn, unobstructedVn},
    {"NO_FACE", "No face detected", "Không xác định được khuôn mặt"},
    {"SMALL_FACE", "Please move your face closer to the oval", "Đưa mặt lại gần khung chụp"},
    {"BIG_FACE", "Please move your face further from the oval", "Đưa mặt ra xa khung chụp"},
    {"TWO_FACE", "Make sure there is only 1 face in the frame",
     "Đảm bảo chỉ có 1 khuôn mặt trong khung hình"},
    {"NO_FACE_FRONT", "Keep your face traight", "Giữ thẳng khuôn mặt"},
    {"NO_FACE_RIGHT", "Turn right", "Quay phải"},
    {"NO_FACE_LEFT", "Turn left", "Quay trái"},
    {"MISS_TRACKING_FACE", "Please keep your face within the oval",
     "Giữ khuôn mặt trong khung chụp"},
    {"DEEPFAKE", "Invalid Face", "Khuôn mặt không hợp lệ"},
    {"CLOSE_EYES", "Invalid Face", "Khuôn mặt không hợp lệ"},
}};

const FaceTexts& textsOf(FaceValidationClass value) {
    const auto index = static_cast<std::size_t>(value);
    // Out-of-range values raise std::out_of_range from every lookup below, toString included.
    if (index >= faceTexts.size()) {
        throw std::out_of_range("unknown face verdict");
    }
    return faceTexts[index];
}

}  // namespace

std::string FaceValidationClassExt::name(FaceValidationClass value) {
    return textsOf(value).name;
}

std::string FaceValidationClassExt::enMessage(FaceValidationClass value) {
    return textsOf(value).en;
}

std::string FaceValidationClassExt::vnMessage(FaceValidationClass value) {
    return textsOf(value).vn;
}

// Example: NO_FACE gives "FaceValidationClass.NO_FACE".
std::string toString(FaceValidationClass value) {
    return "FaceValidationClass." + FaceValidationClassExt::name(value);
}

}  // namespace verification_engine
