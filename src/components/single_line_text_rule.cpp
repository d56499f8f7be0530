#include "components/single_line_text_rule.h"

#include <algorithm>

#include "utils/user_characters.h"

namespace onboarding {
namespace {

// Lone surrogates show as boxes and cannot be sent as UTF-8: they go, the caret with them.
FieldText withoutLoneSurrogates(const QString& text, int caret) {
    FieldText kept;
    kept.text.reserve(text.size());
    kept.caret = caret;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept.text.append(unit);
            kept.text.append(text.at(++i));
        } else if (!unit.isSurrogate()) {
            kept.text.append(unit);
        } else if (i < caret) {
            --kept.caret;
        }
    }
    return kept;
}

bool isLineBreak(QChar c) {
    switch (c.unicode()) {
        case u'\n':
        case u'\r':
        case u'\v':
        case u'\f':
        case u'\u0085':
        case u'\u2028':
        case u'\u2029':
            return true;
        default:
            return false;
    }
}

// A single line shows a line break as a blank; it holds (and sends) that blank, so that what
// the customer sees is what is stored. A run of breaks (a Windows "\r\n", an empty line) is
// one blank.
FieldText onOneLine(const QString& text, int caret) {
    FieldText kept;
    kept.text.reserve(text.size());
    kept.caret = caret;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i))) {
            kept.text.append(text.at(i));
            continue;
        }
        const qsizetype start = i;
        while (i + 1 < text.size() && isLineBreak(text.at(i + 1))) {
            ++i;
        }
        kept.text.append(QLatin1Char(' '));
        // The caret inside or after the run moves by the units that the run lost.
        if (caret > start) {
            kept.caret -= static_cast<int>(std::min<qsizetype>(caret, i + 1) - start - 1);
        }
    }
    return kept;
}

// Removes the characters past the limit from just before the caret (where the new text went
// in), or from the end when the caret has fewer before it.
FieldText withinLimit(FieldText field, int maxCharacters) {
    const QList<qsizetype> bounds = userCharacterBoundaries(field.text);
    const qsizetype count = bounds.size() - 1;
    if (count <= maxCharacters) {
        return field;
    }
    const qsizetype kept = std::max(0, maxCharacters);
    const qsizetype excess = count - kept;
    // The character boundary at or after the caret, so that the caret never splits one.
    const qsizetype atCaret =
        std::lower_bound(bounds.begin(), bounds.end(), field.caret) - bounds.begin();
    if (atCaret < excess) {
        field.text.truncate(bounds.at(kept));
        field.caret = std::min(field.caret, static_cast<int>(field.text.size()));
        return field;
    }
    const qsizetype from = bounds.at(atCaret - excess);
    field.text.remove(from, bounds.at(atCaret) - from);
    field.caret = static_cast<int>(from);
    return field;
}

}  // namespace

FieldText singleLineText(const QString& typed, int caret, int maxCharacters) {
    caret = std::clamp(caret, 0, static_cast<int>(typed.size()));
    const FieldText whole = withoutLoneSurrogates(typed, caret);
    return withinLimit(onOneLine(whole.text, whole.caret), maxCharacters);
}

SingleLineTextRule::SingleLineTextRule(int maxCharacters, QObject* parent)
    : QValidator(parent), _maxCharacters(maxCharacters) {}

QValidator::State SingleLineTextRule::validate(QString& input, int& pos) const {
    FieldText kept = singleLineText(input, pos, _maxCharacters);
    input = std::move(kept.text);
    pos = kept.caret;
    return Acceptable;
}

}  // namespace onboarding
