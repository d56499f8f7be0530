// One row of the fee schedule of preferred account numbers.
#pragma once

#include <QString>

namespace onboarding {

struct FeeDetailModel {
    int index = 0;
    QString packageName;
    QString packageNameDescription;
    QString fee;
    QString feeOrigional;
    // Example numbers, one a line.
    QString example;
};

}  // namespace onboarding
