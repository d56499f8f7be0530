// The saved application (lead record) in the shape that presets form 4.2.
#pragma once

#include "apis/models/response/base_response_model.h"

#include <optional>

namespace onboarding {

class LeadInfoResponseModel : public BaseResponseModel {
public:
    struct Data {
        QString type;  // "SPECIAL": a chosen preferred account number
        QString phone;
        QString email;
        QString residentialAddress;
        QString residentialWard;
        QString residentialWardCode;
        QString residentialDistrict;
        QString residentialDistrictCode;
        QString residentialProvince;
        QString residentialProvinceCode;
        QString currentAddress;
        QString currentWard;
        QString currentWardCode;
        QString currentDistrict;
        QString currentDistrictCode;
        QString currentProvince;
        QString currentProvinceCode;
        QString accountNumber;
        QString receiveCardBranchCode;
        std::optional<bool> isRegisterCard;
        std::optional<bool> isReceiveAtHome = true;
        QString cardRegister;
        QString userNameRegisterLuma;
        QString emailRegisterLuma;
        QString daoCode;
        QString introducer;
        QString secretQuestion = QStringLiteral("SQM");
        QString answerQuestion;
        bool isKiraUserNamelExist = false;
        QString nameInCard;
        std::optional<bool> isRegisterCardVirtual;
        QString onlineFeeAmount;
        QString feeCurrency;
        QString receiveCardBranchProvince;
        QString receiveCardBranchProvinceCode;
        QString receiveCardBranchDistrict;
        QString receiveCardBranchDistrictCode;
        QString receiveCardBranchName;
        QString receiveCardBranchAddress;
        bool isUseCurAddress = false;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static LeadInfoResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
