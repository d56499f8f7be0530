// Body of form 4.2, the services. The step-four state model keeps one and edits it in place.
// "answerQuestion" is the security answer: a secret, masked in every log line.
#pragma once

#include <QString>
#include <optional>

#include "apis/models/address_blocks.h"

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
    PostalAddress receiveAtHome;      // where the card is delivered
    BranchAddress receiveCardBranch;  // the branch that suits the customer
    QString secretQuestion;
    QString userNameRegisterLuma;

    QString toJson() const;
};

}  // namespace onboarding
