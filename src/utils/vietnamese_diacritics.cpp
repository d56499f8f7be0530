#include "utils/vietnamese_diacritics.h"

#include <QHash>

namespace onboarding {
namespace {

struct LetterFamily {
    char16_t base;
    const char16_t* marked;  // every precomposed letter written on that base
};

// The letters are listed by hand rather than taken from the platform's Unicode decomposition:
// only Vietnamese letters may lose their marks (ç, ñ or ü stay as typed).
constexpr LetterFamily kFamilies[] = {
    {u'a', u"àáảãạăằắẳẵặâầấẩẫậ"},
    {u'A', u"ÀÁẢÃẠĂẰẮẲẴẶÂẦẤẨẪẬ"},
    {u'e', u"èéẻẽẹêềếểễệ"},
    {u'E', u"ÈÉẺẼẸÊỀẾỂỄỆ"},
    {u'i', u"ìíỉĩị"},
    {u'I', u"ÌÍỈĨỊ"},
    {u'o', u"òóỏõọôồốổỗộơờớởỡợ"},
    {u'O', u"ÒÓỎÕỌÔỒỐỔỖỘƠỜỚỞỠỢ"},
    {u'u', u"ùúủũụưừứửữự"},
    {u'U', u"ÙÚỦŨỤƯỪỨỬỮỰ"},
    {u'y', u"ỳýỷỹỵ"},
    {u'Y', u"ỲÝỶỸỴ"},
    {u'd', u"đ"},
    {u'D', u"Đ"},
};

const QHash<char16_t, char16_t>& baseLetters() {
    static const QHash<char16_t, char16_t> table = [] {
        QHash<char16_t, char16_t> letters;
        for (const LetterFamily& family : kFamilies) {
            for (const char16_t* letter = family.marked; *letter; ++letter) {
                letters.insert(*letter, family.base);
            }
        }
        return letters;
    }();
    return table;
}

}  // namespace

QString removeVietnameseDiacritics(const QString& text) {
    const QHash<char16_t, char16_t>& letters = baseLetters();
    QString plain = text;
    for (QChar& unit : plain) {
        // Every letter of the table lies in the Basic Multilingual Plane, so a surrogate half
        // (an emoji's, say) never matches and the pair stays whole.
        const auto found = letters.constFind(unit.unicode());
        if (found != letters.constEnd()) {
            unit = QChar(*found);
        }
    }
    return plain;
}

}  // namespace onboarding
