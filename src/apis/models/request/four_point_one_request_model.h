// Body of form 4.1, additional information. The step-four state model keeps one and edits it
// in place while the customer fills the screen.
#pragma once

#include <QString>

namespace onboarding {

class FourPointOneRequestModel {
public:
    QString gender;  // "0" male, "1" female
    bool isUSCitizen = false;
    QString residentialProvince;
    QString residentialProvinceCode;
    QString residentialDistrict;
    QString residentialDistrictCode;
    QString residentialWard;
    QString residentialWardCode;
    QString residentialAddress;
    bool isUseCurAddress = false;
    QString currentProvince;
    QString currentDistrict;
    QString currentWard;
    QString currentProvinceCode;
    QString currentDistrictCode;
    QString currentWardCode;
    QString currentAddress;
    QString uses;

    QString toJson() const;
};

}  // namespace onboarding
