// Where the flow goes on for the service's progress code of an application (`lastStep`), so
// that a returning customer resumes at step two, three or four.
#pragma once

#include <QString>
#include <optional>

namespace onboarding {

// After the first one-time password: step two unless the code says it is behind the customer.
// None for a code that leads nowhere.
std::optional<QString> routeAfterFirstPassword(const QString& lastStep);

// After the account-number choice of step two: step three at the least.
std::optional<QString> routeAfterStepTwo(const QString& lastStep);

// The answer type "SPECIAL", in any case and with blanks around it, sends the customer to step
// two whatever the code.
bool isSpecialLeadType(const QString& type);

}  // namespace onboarding
