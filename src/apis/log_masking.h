// Bodies and addresses as the module logs them: secrets and the customer's personal data
// masked at any depth, and bodies cut when long.
#pragma once

#include <QByteArray>
#include <QString>

#include <string_view>

namespace onboarding {

// Members whose values open a session or prove who is asking.
inline constexpr std::string_view kTokenMembers[] = {"jwt", "sessionToConfirmed", "otp",
                                                     "answerQuestion"};

// Members that hold the customer's personal data (and the referrer's) in the services' records,
// the card readings of both services, the module's events and its query strings. On a phone the
// log is the system's, which other apps and a connected computer read.
inline constexpr std::string_view kPersonalMembers[] = {
    // Identity documents and the bank's numbers for the customer.
    "pid", "legalId", "cif", "cifNo", "accountNumber", "debitCardNumber", "van",
    // Telephone and e-mail.
    "phone", "phoneInput", "phoneDB", "phoneT24", "email", "emailRegisterLuma",
    // Names, and the user names made of them.
    "fullName", "name", "nameInCard", "t24FullName", "userNameRegisterLuma", "tarskUserName",
    // What the card says about its holder.
    "dob", "dateOfBirth", "doe", "expiryDate", "issueDate", "pidIssueDate", "issueLoc",
    "pidIssueLoc", "issuePlace", "sex", "gender", "nationality", "home",
    // The card itself, as the service cut it out of the picture.
    "croppedImage",
    // Addresses down to the street.
    "address", "currentAddress", "residentialAddress", "residentialStreet", "receiveAtHomeDetail",
    "addressReceiveCard",
    // The referrer: a member of the bank's staff or another customer.
    "daoSale", "daoCode", "daoNumber", "misId", "introducer", "test_daoNumber", "test_daoName"};

// Replaces the values of the members of both lists, wherever they sit, with kMaskedValue. A body
// that is JSON without such a member is returned as it was sent; one that is not JSON (a cut-off
// answer, say) is masked by its text, and where its text leaves any doubt (a listed name outside
// a member that could be masked, an escaped character that could spell one) kUnmaskableBody
// stands in its place. A result past kLoggedBodyLimit bytes of UTF-8 is cut there and says the
// body's full size.
QString maskedBody(const QByteArray& body);
QString maskedBody(const QString& body);

// The address with the values of its query items of either list masked; otherwise as it was.
QString maskedAddress(const QString& address);

inline constexpr const char* kMaskedValue = "***";
inline constexpr const char* kUnmaskableBody = "<body not logged: it could not be masked>";
inline constexpr qsizetype kLoggedBodyLimit = 64 * 1024;

}  // namespace onboarding
