// Texts from outside (service bodies, addresses, host settings) as the module logs them: secrets
// and the customer's personal data masked at any depth, control characters escaped, and long
// texts cut.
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

inline constexpr const char* kMaskedValue = "***";
inline constexpr const char* kUnmaskableBody = "<body not logged: it could not be masked>";
inline constexpr qsizetype kLoggedBodyLimit = 64 * 1024;
// A host's setting is a code or an address (the module takes a Tarsk address of at most 2 KB):
// a longer value is cut there in the settings lines, each value on its own.
inline constexpr qsizetype kLoggedSettingLimit = 2 * 1024;

// Replaces the values of the members of both lists, wherever they sit, with kMaskedValue. A body
// that is JSON without such a member is returned as it was sent; one that is not JSON (a cut-off
// answer, say) is masked by its text, and where its text leaves any doubt (a listed name outside
// a member that could be masked, an escaped character that could spell one) kUnmaskableBody
// stands in its place. The result is then made loggable as loggableText does, and its cut says
// the body's full size.
QString maskedBody(const QByteArray& body);
QString maskedBody(const QString& body);

// The address with the values of its query items of either list masked, made loggable.
QString maskedAddress(const QString& address);

// A text that came from outside, as one log entry may carry it. Control characters (C0, DEL, C1)
// and the Unicode line and paragraph separators are escaped ("\n", "\r", "\t", "\u001b"), so
// that a service or a host can neither write what looks like a line of the module's own nor
// drive the terminal that shows the log; a backslash stays as it is, so that a JSON body reads
// as it came. Past `limit` bytes of UTF-8 the text is cut there, never inside a character or an
// escape, and says its full size.
QString loggableText(const QString& text, qsizetype limit = kLoggedBodyLimit);

// Only the cut of loggableText, for a value that a JSON text escapes itself before the whole
// line goes through loggableText.
QString cutLoggedText(const QString& text, qsizetype limit);

}  // namespace onboarding
