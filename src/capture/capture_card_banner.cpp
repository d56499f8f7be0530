/*
 * Turns the engine's verdict on a refused card into the string-table key of the capture screens'
 * red banner. It does this through the fault that `cardFault` reports for the class.
 */
#include "capture/capture_card_banner.h"

#include "step_three/card_precheck.h"

namespace onboarding {

using verification_engine::CardValidationClass;

QString cardBannerKey(std::optional<CardValidationClass> result) {
    if (result) {
        switch (cardFault(*result)) {
            case CardFault::background:
            case CardFault::cutEdge:
                return QStringLiteral("please_bring_id_card_into_frame");
            case CardFault::covered:
                return QStringLiteral("avoid_to_cover_id_card");
            case CardFault::wrongSide:
                return QStringLiteral("please_use_correct_side_of_id_card");
            case CardFault::none:
                // Valid classes never reach the banner: the engine passes them as accepted.
                break;
        }
    }
    // Reached when there is no class at all, or when the class's fault is none.
    return QStringLiteral("not_found");
}

}  // namespace onboarding
