// Rules that more than one step of the sandbox's onboarding service applies.
#pragma once

#include <string>

namespace sandbox::onboarding_rules {

// The date every record of the sandbox carries.
inline constexpr const char* kDate = "2026-12-15T09:30:00";

inline bool validChannel(const std::string& channel) {
    return channel == "MOBILE_KIRA/ios" || channel == "MOBILE_KIRA/android";
}

// Fees by account length: the shorter the number, the dearer.
inline std::string onlineFee(int length) {
    static const char* fees[] = {"50000000", "30000000", "20000000", "10000000", "5000000",
                                 "2000000",  "1000000",  "500000",   "200000",   "0",
                                 "0",        "0",        "0"};
    return fees[length - 3];
}

}  // namespace sandbox::onboarding_rules
