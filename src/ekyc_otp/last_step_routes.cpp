/*
 * Maps the service's progress code to a route name. Both entry points share laterStepRoute and
 * differ only in where an empty, blank or early code goes.
 */
#include "ekyc_otp/last_step_routes.h"

#include "app/route_names.h"

namespace onboarding {
namespace {

// The rows that both tables share, from the code that starts with "2" on.
std::optional<QString> laterStepRoute(const QString& lastStep) {
    // Any code starting with "2", or "3-0" to "3-2", resumes at step three; codes such as "4-3" or
    // "5" match nothing and give none.
    if (lastStep.startsWith(QLatin1Char('2')) || lastStep == QLatin1String("3-0") ||
        lastStep == QLatin1String("3-1") || lastStep == QLatin1String("3-2")) {
        return routes::kStepThree;
    }
    if (lastStep == QLatin1String("3-3")) {
        return routes::kStepFourPointOne;
    }
    if (lastStep == QLatin1String("4-1") || lastStep == QLatin1String("4-2")) {
        return routes::kStepFourPointTwo;
    }
    return std::nullopt;
}

bool onlyBlanks(const QString& text) {
    return !text.isEmpty() && text.trimmed().isEmpty();
}

}  // namespace

std::optional<QString> routeAfterFirstPassword(const QString& lastStep) {
    if (lastStep.isEmpty() || lastStep.startsWith(QLatin1Char('1'))) {
        return routes::kStepTwo;
    }
    return laterStepRoute(lastStep);
}

std::optional<QString> routeAfterStepTwo(const QString& lastStep) {
    // Blank-only codes differ: "  " gives step three here but none from routeAfterFirstPassword.
    if (lastStep.isEmpty() || onlyBlanks(lastStep) || lastStep.startsWith(QLatin1Char('1'))) {
        return routes::kStepThree;
    }
    return laterStepRoute(lastStep);
}

bool isSpecialLeadType(const QString& type) {
    return type.trimmed().toUpper() == QLatin1String("SPECIAL");
}

}  // namespace onboarding
