/*
 * Turns saved leads and typed form values into step four's requests, and checks e-mail and
 * user-name text. The two FromLead functions preset each form's request from a lead. The two
 * Submission functions copy the kept request and change only that copy into what is sent. The
 * remaining functions are pure tests on texts and lists, and the error texts are returned for the
 * caller to store and show.
 */
#include "step_four/step_four_rules.h"

#include <QRegularExpression>
#include <QStringList>

#include "utils/user_characters.h"

namespace onboarding {
namespace {

const QString kRuleEmailEmpty = QStringLiteral("Vui lòng nhập địa chỉ email");
const QString kRuleEmailInvalid = QStringLiteral("Địa chỉ email không hợp lệ");
const QString kRuleUserNameEmpty = QStringLiteral("Vui lòng nhập tên đăng nhập");
const QString kRuleUserNameInvalid =
    QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");

// Referrer names that the service uses for "no real referrer"; a completion with one of them
// does not count as referred.
const QStringList& notReferrerNames() {
    // Built once on first use. isRealReferrer compares the trimmed name against it, so only exact
    // whole names count.
    static const QStringList names{
        QStringLiteral("Mã DAO không chính xác"),
        QStringLiteral("Mã giới thiệu không được ghi nhận trên kênh eKYC"),
        QStringLiteral("Mã giới thiệu không hợp lệ, vui lòng kiểm tra lại."),
    };
    return names;
}

}  // namespace

FourPointOneRequestModel fourPointOneRequestFromLead(const LeadInfoResponseModel41::Data& lead,
                                                     const QString& uses) {
    FourPointOneRequestModel request;
    request.gender = lead.gender;
    // The US-person answer always starts as false, whatever the lead holds.
    request.isUSCitizen = false;
    request.residential = lead.residential;
    request.isUseCurAddress = lead.isUseCurAddress;
    request.current = lead.current;
    request.uses = uses;
    return request;
}

FourPointTwoRequestModel fourPointTwoRequestFromLead(const LeadInfoResponseModel::Data& lead,
                                                     const QString& daoNumber,
                                                     const QString& secretQuestion) {
    FourPointTwoRequestModel request;
    request.answerQuestion = lead.answerQuestion;
    request.cardRegister = lead.cardRegister;
    request.daoCode = daoNumber;
    request.email = lead.email;
    request.emailRegisterLuma = lead.emailRegisterLuma;
    request.isReceiveAtHome = lead.isReceiveAtHome;
    request.isRegisterCard = lead.isRegisterCard;
    request.isRegisterCardVirtual = lead.isRegisterCardVirtual;
    // The lead's own delivery keys are not used: delivery starts from where the customer lives.
    request.receiveAtHome = lead.isUseCurAddress ? lead.residential : lead.current;
    request.receiveCardBranch = lead.receiveCardBranch;
    request.secretQuestion = secretQuestion;
    // Without an existing user name the phone number is proposed. For example, a lead with
    // isKiraUserNamelExist false and phone 0912345678 presets that number.
    request.userNameRegisterLuma =
        lead.isKiraUserNamelExist ? lead.userNameRegisterLuma : lead.phone;
    return request;
}

FourPointOneRequestModel fourPointOneSubmission(const FourPointOneRequestModel& kept,
                                                const QString& savedDetail,
                                                bool permanentIsCurrent) {
    FourPointOneRequestModel request = kept;
    request.residential.detail = savedDetail;
    if (permanentIsCurrent) {
        // The whole permanent block, detail included, replaces the current one, so both blocks
        // carry the detail just set.
        request.current = request.residential;
    }
    return request;
}

FourPointTwoRequestModel fourPointTwoSubmission(const FourPointTwoRequestModel& kept,
                                                const QString& daoNumber) {
    FourPointTwoRequestModel request = kept;
    // The typed e-mail moves to emailRegisterLuma, overwriting what that field held, and email is
    // sent empty.
    request.email.clear();
    request.emailRegisterLuma = kept.email;
    request.daoCode = daoNumber;
    if (kept.isRegisterCard == false) {
        // The security question and the branch stay: the service keeps them without a card too.
        request.isRegisterCardVirtual = false;
        request.cardRegister.clear();
        request.answerQuestion.clear();
        request.isReceiveAtHome = false;
        request.receiveAtHome = PostalAddress{};
    }
    return request;
}

// An exact comparison in list order; an empty list offers nothing.
bool offersCard(const QList<EKycCard>& cards, const QString& cardType) {
    for (const EKycCard& card : cards) {
        if (card.cardType == cardType) {
            return true;
        }
    }
    return false;
}

bool isStepFourEmailValid(const QString& text) {
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(^[a-z0-9_.-]{5,32}@[a-z0-9]{2,}(\.[a-z0-9]{2,4}){1,2}$)")));
    return expression.match(text).hasMatch();
}

QString emailErrorFor(const QString& email) {
    if (email.isEmpty()) {
        return kRuleEmailEmpty;
    }
    // The empty case is checked first so it gets its own message; a valid address yields a null
    // string.
    return isStepFourEmailValid(email) ? QString() : kRuleEmailInvalid;
}

QString userNameErrorFor(const QString& name) {
    static const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(^[a-zA-Z0-9@_.-]{6,50}$)")));
    if (name.isEmpty()) {
        return kRuleUserNameEmpty;
    }
    // Both tests must pass: at least 6 user characters, and 6 to 50 of letters, digits, @,
    // underscore, dot or hyphen. For example, abc12 fails on length and abc 123 fails on the
    // space.
    if (userCharacterCount(name) < 6 || !expression.match(name).hasMatch()) {
        return kRuleUserNameInvalid;
    }
    return {};
}

QString accountTypeOf(const QString& accountNumber) {
    // Empty gives "esothuong". A number such as 0912345678, 10 characters starting with 0, gives
    // "phonenumber". 912345678, or any other number, gives "vuveda".
    if (accountNumber.isEmpty()) {
        return QStringLiteral("esothuong");
    }
    if (accountNumber.size() == 10 && accountNumber.startsWith(QLatin1Char('0'))) {
        return QStringLiteral("phonenumber");
    }
    return QStringLiteral("vuveda");
}

bool isRealReferrer(const QString& daoNumber, const QString& daoName) {
    // Only the name is trimmed: a name made of spaces counts as none, while a code made of spaces
    // still counts as a code.
    const QString name = daoName.trimmed();
    return !daoNumber.isEmpty() && !name.isEmpty() && !notReferrerNames().contains(name);
}

}  // namespace onboarding
