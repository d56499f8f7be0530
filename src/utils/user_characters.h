// Lengths as a person counts them. A letter with its marks typed separately ("a" + U+0300), an
// emoji made of two UTF-16 units or of several joined ones, a flag: each is one character on
// the screen and counts as one, and a text is never cut through one of them.
#pragma once

#include <QString>

namespace onboarding {

// The number of characters that the text shows (grapheme clusters).
qsizetype userCharacterCount(const QString& text);

// The UTF-16 offsets at which the text's characters begin, followed by the text's length.
QList<qsizetype> userCharacterBoundaries(const QString& text);

}  // namespace onboarding
