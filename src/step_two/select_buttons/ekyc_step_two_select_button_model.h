// One length tab over the search results.
#pragma once

#include <QString>

namespace onboarding {

struct EKycStepTwoSelectButtonModel {
    // The tab's position among the tabs of the last search.
    int id = 0;
    QString name;
    // The account length of the tab, in decimal digits ("3" to "15").
    QString value;
};

}  // namespace onboarding
