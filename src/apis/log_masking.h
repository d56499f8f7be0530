// Bodies as the service clients log them: secrets masked at any depth.
#pragma once

#include <QByteArray>
#include <QString>

namespace onboarding {

// Replaces the values of the members "jwt", "sessionToConfirmed", "otp" and "answerQuestion",
// wherever they sit, with kMaskedValue. A body that is JSON without such a member is returned as
// it was sent; one that is not JSON (a cut-off answer, say) is masked by its text.
QString maskedBody(const QByteArray& body);
QString maskedBody(const QString& body);

inline constexpr const char* kMaskedValue = "***";

}  // namespace onboarding
