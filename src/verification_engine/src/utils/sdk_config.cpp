/*
 * Gives each validation step a printable name; any step other than CARDFRONT prints as CARDBACK.
 */
#include "verification_engine/src/utils/sdk_config.h"

namespace verification_engine {

std::string toString(ValidationStep step) {
    return step == ValidationStep::CARDFRONT ? "ValidationStep.CARDFRONT"
                                             : "ValidationStep.CARDBACK";
}

}  // namespace verification_engine
