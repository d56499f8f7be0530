/*
 * Gives each card verdict its name and user message from one table indexed by the enum's value.
 * Also maps model output positions to verdicts and formats verdicts as text.
 */
#include "verification_engine/src/utils/card_validation_result_handle.h"

#include <array>
#include <stdexcept>

namespace verification_engine {

namespace {

struct CardTexts {
    const char* name;
    const char* message;
};

// Several verdicts share these two messages. Editing placeInside changes the background and
// cut-edge texts together; editing glareOrCover changes every hand-cover and spotlight text.
constexpr const char* placeInside = "Hãy đặt thẻ bên trong khung chụp";
constexpr const char* glareOrCover = "Tránh để thẻ bị chói sáng hoặc che khuất thông tin";

// Entry i serves enum value i, so entries must stay in the enum's order, with invalid_SIDE last.
constexpr std::array<CardTexts, cardValidationClassCount> cardTexts{{
    {"invalid_background", placeInside},
    {"valid_front_CCCD", "Mặt trước CCCD hợp lệ"},
    {"valid_back_CCCD", "Mặt sau CCCD hợp lệ"},
    {"valid_front_CMND", "Mặt trước CMND hợp lệ"},
    {"valid_back_CMND", "Mặt sau CMND hợp lệ"},
    {"invalid_hand_cover_CCCD_front", glareOrCover},
    {"invalid_hand_cover_CCCD_back", glareOrCover},
    {"invalid_cut_edge_CCCD_front", placeInside},
    {"invalid_cut_edge_CCCD_back", placeInside},
    {"invalid_spotlight_CCCD_front", glareOrCover},
    {"invalid_spotlight_CCCD_back", glareOrCover},
    {"invalid_hand_cover_CMND_front", glareOrCover},
    {"invalid_hand_cover_CMND_back", glareOrCover},
    {"invalid_cut_edge_CMND_front", placeInside},
    {"invalid_cut_edge_CMND_back", placeInside},
    {"invalid_spotlight_CMND_front", glareOrCover},
    {"invalid_spotlight_CMND_back", glareOrCover},
    {"valid_front_chip", "Mặt trước CCCD găn chíp hợp lệ"},
    {"valid_back_chip", "Mặt sau CCCD găn chíp hợp lệ"},
    {"invalid_spotlight_CHIP_front", glareOrCover},
    {"invalid_spotlight_CHIP_back", glareOrCover},
    {"invalid_hand_cover_CHIP_front", glareOrCover},
    {"invalid_hand_cover_CHIP_back", glareOrCover},
    {"invalid_cut_edge_CHIP_front", placeInside},
    {"invalid_cut_edge_CHIP_back", placeInside},
    {"valid_PASSPORT", "Hộ chiếu hợp lệ"},
    {"invalid_SIDE", "Hãy sử dụng đúng mặt thẻ"},
}};

const CardTexts& textsOf(CardValidationClass value) {
    const auto index = static_cast<std::size_t>(value);
    // Catches values cast from out-of-range integers; for these, name, message and toString all
    // raise std::out_of_range.
    if (index >= cardTexts.size()) {
        throw std::out_of_range("unknown card verdict");
    }
    return cardTexts[index];
}

}  // namespace

std::string CardValidationClassExt::name(CardValidationClass value) {
    return textsOf(value).name;
}

std::string CardValidationClassExt::message(CardValidationClass value) {
    return textsOf(value).message;
}

std::optional<CardValidationClass> cardClassAtPosition(int position) {
    // Position 26 gives none even though invalid_SIDE has that value, because the model never
    // outputs it; position 25 gives valid_PASSPORT.
    if (position < 0 || position >= cardModelClassCount) {
        return std::nullopt;
    }
    return static_cast<CardValidationClass>(position);
}

std::string toString(CardValidationClass value) {
    // Example: valid_PASSPORT gives "CardValidationClass.valid_PASSPORT".
    return "CardValidationClass." + CardValidationClassExt::name(value);
}

}  // namespace verification_engine
