#include "capture/capture_card_banner.h"

namespace onboarding {

using verification_engine::CardValidationClass;

QString cardBannerKey(std::optional<CardValidationClass> result) {
    if (!result) {
        return QStringLiteral("not_found");
    }
    switch (*result) {
        case CardValidationClass::invalid_background:
        case CardValidationClass::invalid_cut_edge_CCCD_front:
        case CardValidationClass::invalid_cut_edge_CCCD_back:
        case CardValidationClass::invalid_cut_edge_CMND_front:
        case CardValidationClass::invalid_cut_edge_CMND_back:
        case CardValidationClass::invalid_cut_edge_CHIP_front:
        case CardValidationClass::invalid_cut_edge_CHIP_back:
            return QStringLiteral("please_bring_id_card_into_frame");
        case CardValidationClass::invalid_hand_cover_CCCD_front:
        case CardValidationClass::invalid_hand_cover_CCCD_back:
        case CardValidationClass::invalid_hand_cover_CMND_front:
        case CardValidationClass::invalid_hand_cover_CMND_back:
        case CardValidationClass::invalid_hand_cover_CHIP_front:
        case CardValidationClass::invalid_hand_cover_CHIP_back:
        case CardValidationClass::invalid_spotlight_CCCD_front:
        case CardValidationClass::invalid_spotlight_CCCD_back:
        case CardValidationClass::invalid_spotlight_CMND_front:
        case CardValidationClass::invalid_spotlight_CMND_back:
        case CardValidationClass::invalid_spotlight_CHIP_front:
        case CardValidationClass::invalid_spotlight_CHIP_back:
            return QStringLiteral("avoid_to_cover_id_card");
        case CardValidationClass::invalid_SIDE:
            return QStringLiteral("please_use_correct_side_of_id_card");
        default:
            // Valid classes never reach the banner: the engine passes them as accepted.
            return QStringLiteral("not_found");
    }
}

}  // namespace onboarding
