/*
 * Splits a text at grapheme boundaries with Qt's QTextBoundaryFinder, and derives the character
 * count from that boundary list.
 */
#include "utils/user_characters.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace onboarding {

QList<qsizetype> userCharacterBoundaries(const QString& text) {
    QList<qsizetype> boundaries{0};
    if (text.isEmpty()) {
        return boundaries;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0) {
        boundaries.append(finder.position());
    }
    return boundaries;
}

qsizetype userCharacterCount(const QString& text) {
    // The list holds one more entry than there are characters: decomposed "a" + U+0300 gives {0,
    // 2}, so the count is 1.
    return userCharacterBoundaries(text).size() - 1;
}

}  // namespace onboarding
