// The card verdicts. Positions 0 to 25 follow the card model's output order; invalid_SIDE is
// never a model output, only the side rule gives it.
#pragma once

#include <optional>
#include <string>

namespace verification_engine {

enum class CardValidationClass {
    invalid_background,
    valid_front_CCCD,
    valid_back_CCCD,
    valid_front_CMND,
    valid_back_CMND,
    invalid_hand_cover_CCCD_front,
    invalid_hand_cover_CCCD_back,
    invalid_cut_edge_CCCD_front,
    invalid_cut_edge_CCCD_back,
    invalid_spotlight_CCCD_front,
    invalid_spotlight_CCCD_back,
    invalid_hand_cover_CMND_front,
    invalid_hand_cover_CMND_back,
    invalid_cut_edge_CMND_front,
    invalid_cut_edge_CMND_back,
    invalid_spotlight_CMND_front,
    invalid_spotlight_CMND_back,
    valid_front_chip,
    valid_back_chip,
    invalid_spotlight_CHIP_front,
    invalid_spotlight_CHIP_back,
    invalid_hand_cover_CHIP_front,
    invalid_hand_cover_CHIP_back,
    invalid_cut_edge_CHIP_front,
    invalid_cut_edge_CHIP_back,
    valid_PASSPORT,
    invalid_SIDE,
};

// The classes the card model scores (invalid_SIDE excluded).
inline constexpr int cardModelClassCount = 26;
inline constexpr int cardValidationClassCount = 27;

struct CardValidationClassExt {
    static std::string name(CardValidationClass value);
    static std::string message(CardValidationClass value);
};

// The model class at an output position; none outside 0..25.
std::optional<CardValidationClass> cardClassAtPosition(int position);

// "CardValidationClass." followed by the value's name.
std::string toString(CardValidationClass value);

}  // namespace verification_engine
