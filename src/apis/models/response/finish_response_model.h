// The account-opening result: the answer to the final one-time-password confirmation, handed
// to the host as JSON text by the completion page.
#pragma once

#include "apis/models/response/base_response_model.h"

namespace onboarding {

class FinishResponseModel : public BaseResponseModel {
public:
    struct Data {
        QString code;
        QString message;
        QString status;
        QString cif;
        QString accountNumber;
        QString debitCardNumber;
        QString tarskUserName;
        QString tarskReason;
        QString fee;
        QString registerFATCAStatus;
        QString updateCifStatus;
        QString tarskStatus;
        QString van;
        QString holdStatus;
        QString timeOfHolding;
        QString accountNumberTransactionId;
        QString sessionId;
        QString fullName;
        QString cardName;
        QString addressBranch;
        QString addressReceiveCard;

        static Data fromJson(const Json& json);
        Json toJson() const;
        QString toJsonString() const;
    };

    Data data;

    static FinishResponseModel fromJson(const Json& json);
    // The envelope with "data" last, holding the data's own JSON text as a string.
    QString toJsonString() const;
};

}  // namespace onboarding
