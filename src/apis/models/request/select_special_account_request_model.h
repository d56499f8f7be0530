// Body of the hold of one account number: a candidate, or the customer's phone number.
#pragma once

#include <QString>

namespace onboarding {

class SelectSpecialAccountRequestModel {
public:
    QString accountNumber;
    bool isPhone = false;

    QString toJson() const;
};

}  // namespace onboarding
