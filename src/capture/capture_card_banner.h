// The string-table key of the capture mode's red banner for a refused card class.
#pragma once

#include <QString>
#include <optional>

#include "verification_engine/src/utils/card_validation_result_handle.h"

namespace onboarding {

QString cardBannerKey(std::optional<verification_engine::CardValidationClass> result);

}  // namespace onboarding
