// Search keys for Vietnamese names: "Hà Nội" is found by typing "ha noi". Every precomposed
// Vietnamese letter that carries a diacritic (the vowels with their tone marks, ă â ê ô ơ ư, and
// đ Đ) becomes its base Latin letter in the same case; every other character stays as it is,
// combining marks of decomposed text included, so a search key never changes length.
#pragma once

#include <QString>

namespace onboarding {

QString removeVietnameseDiacritics(const QString& text);

}  // namespace onboarding
