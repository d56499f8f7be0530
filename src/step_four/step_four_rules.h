// The pure rules of step four's state model: the requests that a saved lead presets, the shape of
// what each submission sends, and the checks of the e-mail and the user name. Functions of
// records and texts only, with no service, screen or notification: the model calls them and
// stores and announces what they give.
#pragma once

#include <QString>

#include "apis/models/request/four_point_one_request_model.h"
#include "apis/models/request/four_point_two_request_model.h"
#include "apis/models/response/card_info_response_model.h"
#include "apis/models/response/lead_info_response_model.h"
#include "apis/models/response/lead_info_response_model41.h"

namespace onboarding {

// Form 4.1's request as the lead saved it, with the purpose `uses` that the purpose list shows
// and the US-person answer not yet given.
FourPointOneRequestModel fourPointOneRequestFromLead(const LeadInfoResponseModel41::Data& lead,
                                                     const QString& uses);

// Form 4.2's request as the lead saved it. The delivery address starts from the permanent address
// when the lead uses it as the current one, else from the current address; a customer without a
// digital-banking user name of their own gets the phone number.
FourPointTwoRequestModel fourPointTwoRequestFromLead(const LeadInfoResponseModel::Data& lead,
                                                     const QString& daoNumber,
                                                     const QString& secretQuestion);

// What form 4.1 sends: the kept request with the typed permanent detail (`savedDetail`, which the
// screen keeps in the lead), and the permanent address in both blocks when it is also the current
// one.
FourPointOneRequestModel fourPointOneSubmission(const FourPointOneRequestModel& kept,
                                                const QString& savedDetail,
                                                bool permanentIsCurrent);

// What form 4.2 sends: the typed e-mail under "emailRegisterLuma" and none under "email", the
// referrer code of the field, and without a card no card, answer or delivery address.
FourPointTwoRequestModel fourPointTwoSubmission(const FourPointTwoRequestModel& kept,
                                                const QString& daoNumber);

// Whether the catalogue offers the product of that card type.
bool offersCard(const QList<EKycCard>& cards, const QString& cardType);

bool isStepFourEmailValid(const QString& text);
// The e-mail field's error line: empty for a valid address.
QString emailErrorFor(const QString& email);
// The user-name field's error line: empty for a valid name.
QString userNameErrorFor(const QString& name);

// The completion event's "account_type" of the account number opened.
QString accountTypeOf(const QString& accountNumber);
// Whether a referrer was really found: a code, and a name that is none of the service's names
// for "no referrer".
bool isRealReferrer(const QString& daoNumber, const QString& daoName);

}  // namespace onboarding
