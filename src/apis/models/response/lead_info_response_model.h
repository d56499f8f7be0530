// The saved application (lead record) in the shape that presets form 4.2.
#pragma once

#include "apis/models/address_blocks.h"
#include "apis/models/response/base_response_model.h"

#include <optional>

namespace onboarding {

class LeadInfoResponseModel : public BaseResponseModel {
public:
    struct Data {
        QString type;  // "SPECIAL": a chosen preferred account number
        QString phone;
        QString email;
        PostalAddress residential;  // the permanent address
        PostalAddress current;
        QString accountNumber;
        // A std::optional, so an unset flag stays distinct from false.
        std::optional<bool> isRegisterCard;
        // Starts set to true, unlike the other two optional flags, which start unset.
        std::optional<bool> isReceiveAtHome = true;
        QString cardRegister;
        QString userNameRegisterLuma;
        QString emailRegisterLuma;
        QString daoCode;
        QString introducer;
        QString secretQuestion = QStringLiteral("SQM");
        QString answerQuestion;
        // A plain bool, written to JSON directly rather than through jsonFlag.
        bool isKiraUserNamelExist = false;
        QString nameInCard;
        std::optional<bool> isRegisterCardVirtual;
        QString onlineFeeAmount;
        QString feeCurrency;
        // Filled from two places in the record: its code from "receiveCardBranchCode", and its
        // other members from the six branch keys read later.
        BranchAddress receiveCardBranch;
        // Starts false here but true in the form-4.1 shape.
        bool isUseCurAddress = false;

        static Data fromJson(const Json& json);
        Json toJson() const;
    };

    Data data;

    static LeadInfoResponseModel fromJson(const Json& json);
    Json toJson() const;
};

}  // namespace onboarding
