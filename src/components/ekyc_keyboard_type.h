// The keyboard kinds a text field can ask the phone for.
#pragma once

namespace onboarding {

enum class EKycKeyboardType { text, number, phone };

}  // namespace onboarding
