// Body of form 4.2, the services. The step-four state model keeps one and edits it in place.
// "answerQuestion" is the security answer: a secret, masked in every log line.
#pragma once

#include <QString>
#include <optional>

namespace onboarding {

class FourPointTwoRequestModel {
public:
    QString answerQuestion;
    QString cardRegister;
    QString daoCode;
    QString email;
    QString emailRegisterLuma;
    std::optional<bool> isReceiveAtHome;
    std::optional<bool> isRegisterCard;
    std::optional<bool> isRegisterCardVirtual;
    QString receiveAtHomeDetail;
    QString receiveAtHomeDistrict;
    QString receiveAtHomeDistrictCode;
    QString receiveAtHomeProvince;
    QString receiveAtHomeProvinceCode;
    QString receiveAtHomeWards;
    QString receiveAtHomeWardsCode;
    QString receiveCardBranchCode;
    QString receiveCardBranchAddress;
    QString receiveCardBranchProvince;
    QString receiveCardBranchProvinceCode;
    QString receiveCardBranchDistrict;
    QString receiveCardBranchDistrictCode;
    QString receiveCardBranchName;
    QString secretQuestion;
    QString userNameRegisterLuma;

    QString toJson() const;
};

}  // namespace onboarding
