// The capture mode's prompts in Vietnamese or English, by the host's "language" setting read at
// each lookup. A language other than "vi" and "en" falls back to Vietnamese; a key the table lacks
// gives the empty text.
#pragma once

#include <QString>

namespace onboarding {

class I18NHelper {
public:
    static QString getString(const QString& key);
};

}  // namespace onboarding
