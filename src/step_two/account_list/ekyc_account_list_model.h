// One candidate account number of a search, with its fees as the service wrote them.
#pragma once

#include <QString>

namespace onboarding {

struct EKycAccountListModel {
    int index = 0;
    QString accountNumber;
    // The fee when the account is opened online, a decimal number in text ("0" when free).
    QString fee;
    // The fee at a branch, a decimal number in text.
    QString feeOrigional;
    // How many digits the number has, 3 to 15: the answer list that held it.
    int accountLength = 0;
};

}  // namespace onboarding
