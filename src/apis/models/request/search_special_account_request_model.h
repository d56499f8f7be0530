// Body of the search of preferred account numbers by their ending digits.
#pragma once

#include <QString>

namespace onboarding {

class SearchSpecialAccountRequestModel {
public:
    QString range;  // "3-6", "7-9", "10-12" or "13-15"
    QString suffix;
    bool isPhone = false;

    QString toJson() const;
};

}  // namespace onboarding
