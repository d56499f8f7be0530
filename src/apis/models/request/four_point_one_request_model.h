// Body of form 4.1, additional information. The step-four state model keeps one and edits it
// in place while the customer fills the screen.
#pragma once

#include <QString>

#include "apis/models/address_blocks.h"

namespace onboarding {

class FourPointOneRequestModel {
public:
    QString gender;  // "0" male, "1" female
    bool isUSCitizen = false;
    PostalAddress residential;  // the permanent address
    bool isUseCurAddress = false;
    PostalAddress current;
    QString uses;

    QString toJson() const;
};

}  // namespace onboarding
