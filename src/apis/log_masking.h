// Bodies as the service clients log them: secrets masked at any depth, and cut when long.
#pragma once

#include <QByteArray>
#include <QString>

namespace onboarding {

// Replaces the values of the members "jwt", "sessionToConfirmed", "otp" and "answerQuestion",
// wherever they sit, with kMaskedValue. A body that is JSON without such a member is returned as
// it was sent; one that is not JSON (a cut-off answer, say) is masked by its text, and where its
// text leaves any doubt (a secret's name outside a member that could be masked, an escaped
// character that could spell one) kUnmaskableBody stands in its place. A result past
// kLoggedBodyLimit bytes of UTF-8 is cut there and says the body's full size.
QString maskedBody(const QByteArray& body);
QString maskedBody(const QString& body);

inline constexpr const char* kMaskedValue = "***";
inline constexpr const char* kUnmaskableBody = "<body not logged: it could not be masked>";
inline constexpr qsizetype kLoggedBodyLimit = 64 * 1024;

}  // namespace onboarding
