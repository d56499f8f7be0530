// Step four's pure rules and its choosers' descriptions, as tables: the requests a lead presets,
// what each submission sends, the e-mail and user-name checks, the completion event's account
// kind and referrer, the yes/no choices of form 4.2, and what a choice in each of the four
// address choosers writes, empties and announces.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <functional>

#include "step_four/address_choosers.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/step_four_rules.h"
#include "step_four/yes_no_choice.h"

namespace onboarding {
namespace {

PostalAddress postal(const QString& tag) {
    return {tag + "P", tag + "PC", tag + "D", tag + "DC", tag + "W", tag + "WC", tag + " detail"};
}

BranchAddress branch(const QString& tag) {
    return {tag + "P", tag + "PC", tag + "D", tag + "DC", tag + "C", tag + "N", tag + " address"};
}

QStringList fields(const PostalAddress& a) {
    return {a.province, a.provinceCode, a.district, a.districtCode, a.ward, a.wardCode, a.detail};
}

QStringList fields(const BranchAddress& a) {
    return {a.province, a.provinceCode, a.district, a.districtCode, a.code, a.name, a.address};
}

// Each case goes through both the free check and the notifier's static check, which must agree.
// Two addresses pass. Each failing one differs from them in one respect: an upper-case first
// letter, a four-letter local part, a one-letter domain label, a one-letter ending, a digit after
// the last dot, no dot at all, or an extra label with a digit.
TEST(StepFourRules, EmailExpression) {
    const std::pair<const char*, bool> cases[] = {
        {"an.nguyen@example.vn", true},  {"abcde@mail.com.vn", true},
        {"An.nguyen@example.vn", false}, {"abcd@mail.com", false},
        {"abcde@m.com", false},          {"abcde@mail.c", false},
        {"abcde@mail.comvn1", false},    {"abcde@mailcom", false},
        {"abcde@mail.com.vn.x1", false},
    };
    for (const auto& [text, valid] : cases) {
        EXPECT_EQ(isStepFourEmailValid(text), valid) << text;
        EXPECT_EQ(EKycStepFourNotifier::isEmailValid(text), valid) << text;
    }
}

// An empty field gets a prompt, an invalid value gets a different line, and a valid value gets the
// empty string. For user names, six to fifty characters pass and "@" and "_" are allowed. Five or
// 51 characters, a space, or a letter with a diacritic all get the same format line.
TEST(StepFourRules, EmailAndUserNameErrorLines) {
    const QString formatError = QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
    const std::pair<QString, QString> emails[] = {
        {"", "Vui lòng nhập địa chỉ email"},
        {"An@example.vn", "Địa chỉ email không hợp lệ"},
        {"an.nguyen@example.vn", ""},
    };
    for (const auto& [email, error] : emails) {
        EXPECT_EQ(emailErrorFor(email), error) << email.toStdString();
    }
    const std::pair<QString, QString> names[] = {
        {"", "Vui lòng nhập tên đăng nhập"},
        {"abcde", formatError},
        {"ab@d_f", ""},
        {QString(50, 'a'), ""},
        {QString(51, 'a'), formatError},
        {"an nguyen", formatError},
        {"nguyễn88", formatError},
    };
    for (const auto& [name, error] : names) {
        EXPECT_EQ(userNameErrorFor(name), error) << name.toStdString();
    }
}

// Builds the 4.1 request from a lead. The gender, both addresses and the current-address flag are
// copied, the US-citizen flag starts false, and the purpose comes from the second argument.
TEST(StepFourRules, FormOneRequestFromTheLeadAndWhatItsSubmissionSends) {
    LeadInfoResponseModel41::Data lead;
    lead.gender = "1";
    lead.residential = postal("r");
    lead.current = postal("c");
    lead.isUseCurAddress = false;
    const FourPointOneRequestModel kept = fourPointOneRequestFromLead(lead, "SALARY");
    EXPECT_EQ(kept.gender, "1");
    EXPECT_FALSE(kept.isUSCitizen);
    EXPECT_EQ(fields(kept.residential), fields(postal("r")));
    EXPECT_EQ(fields(kept.current), fields(postal("c")));
    EXPECT_FALSE(kept.isUseCurAddress);
    EXPECT_EQ(kept.uses, "SALARY");

    struct Case {
        bool permanentIsCurrent;
        QStringList current;
    };
    // The residential address as sent: the lead's province, district and ward, with the typed text
    // replacing the detail.
    const QStringList permanent{"rP", "rPC", "rD", "rDC", "rW", "rWC", "typed"};
    const Case cases[] = {
        {true, permanent},
        {false, fields(postal("c"))},
    };
    // With permanentIsCurrent set, the current address becomes a copy of the residential one,
    // typed detail included. Otherwise it keeps the lead's current address unchanged.
    for (const Case& c : cases) {
        const FourPointOneRequestModel sent =
            fourPointOneSubmission(kept, "typed", c.permanentIsCurrent);
        EXPECT_EQ(fields(sent.residential), permanent) << c.permanentIsCurrent;
        EXPECT_EQ(fields(sent.current), c.current) << c.permanentIsCurrent;
    }
}

// The delivery address is the residential one when isUseCurAddress is true and the current one
// when it is false. The user name is the lead's own when isKiraUserNamelExist is true, and the
// phone number otherwise.
TEST(StepFourRules, FormTwoRequestFromTheLead) {
    struct Case {
        const char* what;
        bool isUseCurAddress;
        bool ownUserName;
        QStringList delivery;
        QString userName;
    };
    const Case cases[] = {
        {"permanent address, phone as user name", true, false, fields(postal("r")), "0987654321"},
        {"current address, own user name", false, true, fields(postal("c")), "annguyen88"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LeadInfoResponseModel::Data lead;
        lead.phone = "0987654321";
        lead.userNameRegisterLuma = "annguyen88";
        lead.isKiraUserNamelExist = c.ownUserName;
        lead.isUseCurAddress = c.isUseCurAddress;
        lead.residential = postal("r");
        lead.current = postal("c");
        lead.receiveCardBranch = branch("b");
        lead.isRegisterCard = true;
        // An undecided virtual-card choice must reach the request still undecided, not turned into
        // false.
        lead.isRegisterCardVirtual = std::nullopt;
        // The second and third arguments become daoCode and secretQuestion as given.
        const FourPointTwoRequestModel request = fourPointTwoRequestFromLead(lead, "12345", "SQS");
        EXPECT_EQ(fields(request.receiveAtHome), c.delivery);
        EXPECT_EQ(fields(request.receiveCardBranch), fields(branch("b")));
        EXPECT_EQ(request.userNameRegisterLuma, c.userName);
        EXPECT_EQ(request.daoCode, "12345");
        EXPECT_EQ(request.secretQuestion, "SQS");
        EXPECT_EQ(request.isRegisterCard, true);
        EXPECT_EQ(request.isRegisterCardVirtual, std::nullopt);
    }
}

// Only an explicit "no card" blanks the card parts. In every case the e-mail moves from email to
// emailRegisterLuma and the referrer code passed in replaces the kept one.
TEST(StepFourRules, FormTwoSubmissionBlanksTheCardPartsWithoutACard) {
    const std::optional<bool> choices[] = {false, true, std::nullopt};
    for (const std::optional<bool>& card : choices) {
        SCOPED_TRACE(card ? (*card ? "card" : "no card") : "undecided");
        FourPointTwoRequestModel kept;
        kept.email = "an.nguyen@example.vn";
        kept.daoCode = "old";
        kept.isRegisterCard = card;
        kept.isRegisterCardVirtual = true;
        kept.isReceiveAtHome = true;
        kept.cardRegister = "DEBIT_CLASSIC";
        kept.answerQuestion = "bí mật";
        kept.receiveAtHome = postal("h");
        kept.receiveCardBranch = branch("b");
        kept.secretQuestion = "SQS";
        const FourPointTwoRequestModel sent = fourPointTwoSubmission(kept, "12345");
        // card == false holds only when the optional contains false. An undecided choice compares
        // unequal, so it keeps the card parts like a "yes".
        const bool noCard = card == false;
        EXPECT_EQ(sent.email, "");
        EXPECT_EQ(sent.emailRegisterLuma, "an.nguyen@example.vn");
        EXPECT_EQ(sent.daoCode, "12345");
        EXPECT_EQ(sent.isRegisterCardVirtual, noCard ? false : true);
        EXPECT_EQ(sent.isReceiveAtHome, noCard ? false : true);
        EXPECT_EQ(sent.cardRegister, noCard ? "" : "DEBIT_CLASSIC");
        EXPECT_EQ(sent.answerQuestion, noCard ? "" : "bí mật");
        // Seven empty texts, one for each member of the postal address.
        EXPECT_EQ(fields(sent.receiveAtHome),
                  noCard ? QStringList(7, QString()) : fields(postal("h")));
        // The security question and the branch are sent whatever the card choice.
        EXPECT_EQ(sent.secretQuestion, "SQS");
        EXPECT_EQ(fields(sent.receiveCardBranch), fields(branch("b")));
        // The submission works on a copy: the kept request still has its e-mail afterwards.
        EXPECT_EQ(kept.email, "an.nguyen@example.vn");
    }
}

// From these rows: an empty number gives "esothuong", and exactly ten digits starting with 0 gives
// "phonenumber". Nine digits, eleven digits, or a first digit other than 0 give "vuveda".
TEST(StepFourRules, CompletionAccountKindAndReferrer) {
    const std::pair<const char*, const char*> accounts[] = {
        {"", "esothuong"},       {"0987654321", "phonenumber"}, {"1987654321", "vuveda"},
        {"098765432", "vuveda"}, {"09876543210", "vuveda"},
    };
    for (const auto& [number, kind] : accounts) {
        EXPECT_EQ(accountTypeOf(number), kind) << number;
    }
    struct Referrer {
        const char* code;
        const char* name;
        bool real;
    };
    // A referrer counts only with a non-empty code and a name that is neither blank nor one of the
    // service's error lines. The padded error line shows that surrounding spaces do not hide one.
    const Referrer referrers[] = {
        {"12345", "Trần Thị Bình", true},
        {"", "Trần Thị Bình", false},
        {"12345", "  ", false},
        {"12345", " Mã DAO không chính xác ", false},
        {"12345", "Mã giới thiệu không được ghi nhận trên kênh eKYC", false},
        {"12345", "Mã giới thiệu không hợp lệ, vui lòng kiểm tra lại.", false},
    };
    for (const Referrer& r : referrers) {
        EXPECT_EQ(isRealReferrer(r.code, r.name), r.real) << r.code << " " << r.name;
    }
}

// Undecided maps to no row (-1), yes to row 0 and no to row 1. Each row maps back to the same
// choice.
TEST(StepFourRules, YesNoChoicesOfTheLeadAndTheOptionRows) {
    EXPECT_EQ(yesNoChoiceOf(std::nullopt), YesNoChoice::undecided);
    EXPECT_EQ(yesNoChoiceOf(true), YesNoChoice::yes);
    EXPECT_EQ(yesNoChoiceOf(false), YesNoChoice::no);
    const std::pair<YesNoChoice, int> rows[] = {
        {YesNoChoice::undecided, -1}, {YesNoChoice::yes, 0}, {YesNoChoice::no, 1}};
    for (const auto& [choice, row] : rows) {
        EXPECT_EQ(optionRowIndexOf(choice), row);
        EXPECT_EQ(yesNoChoiceAtRow(row), choice);
    }
}

// What a choice at each level of a chooser writes into the request's address (`target`) and into
// the lead's copy of the codes (`codes`, form 4.1), and how many notifications it makes.
TEST(AddressChooserSetups, EachChoiceWritesEmptiesAndAnnouncesByItsOwnRules) {
    using Level = ChooserCascade::Level;
    // Stands for a field the choice emptied.
    const QString e;
    struct Case {
        const char* what;
        Level level;
        QStringList target;
        QStringList codes;  // empty: the chooser keeps no second copy
        int notifications;
    };
    struct Chooser {
        const char* name;
        const AddressChooserSetup* setup;
        std::vector<Case> cases;
    };
    // Form 4.1: a province choice leaves the ward as it was.
    const auto formOne = [&](int notifications) {
        return std::vector<Case>{
            {"province",
             Level::province,
             {"N", "C", e, e, "oW", "oWC", "o detail"},
             {"oP", "C", "oD", e, "oW", "oWC", "o detail"},
             notifications},
            {"district",
             Level::district,
             {"oP", "oPC", "N", "C", e, e, "o detail"},
             {"oP", "oPC", "oD", "C", "oW", e, "o detail"},
             notifications},
            {"ward",
             Level::third,
             {"oP", "oPC", "oD", "oDC", "N", "C", "o detail"},
             {"oP", "oPC", "oD", "oDC", "oW", "C", "o detail"},
             notifications},
        };
    };
    // The permanent chooser makes no notification and the current one makes one. The delivery
    // chooser keeps no codes copy and empties every level below the choice. It notifies three, two
    // or one times for province, district or ward.
    const Chooser choosers[] = {
        {"permanent", &kPermanentAddressChooser, formOne(0)},
        {"current", &kCurrentAddressChooser, formOne(1)},
        {"home delivery",
         &kHomeDeliveryChooser,
         {
             {"province", Level::province, {"N", "C", e, e, e, e, "o detail"}, {}, 3},
             {"district", Level::district, {"oP", "oPC", "N", "C", e, e, "o detail"}, {}, 2},
             {"ward", Level::third, {"oP", "oPC", "oD", "oDC", "N", "C", "o detail"}, {}, 1},
         }},
    };
    for (const Chooser& chooser : choosers) {
        for (const Case& c : chooser.cases) {
            SCOPED_TRACE(std::string(chooser.name) + " " + c.what);
            const ChoiceRules<PostalAddress>& rules = chooser.setup->choices;
            PostalAddress target = postal("o");
            PostalAddress codes = postal("o");
            // A chooser without codesAlsoIn gets a null pointer. Its expected codes list is empty,
            // matching the empty list compared here.
            const bool keepsCodes = rules.codesAlsoIn != nullptr;
            // The first entry lands in the code field and the second in the name field. The postal
            // choosers never read the third.
            applyChoice(rules, c.level, {"C", "N", "ignored"}, &target,
                        keepsCodes ? &codes : nullptr);
            EXPECT_EQ(fields(target), c.target);
            EXPECT_EQ(keepsCodes ? fields(codes) : QStringList(), c.codes);

            // A model without a loaded form still announces what the rules say.
            EKycStepFourNotifier model;
            QSignalSpy changed(&model, &ChangeNotifier::changed);
            // The chooser's callbacks are built from the model and the setup. Only the count of
            // changed signals is checked here, not what they wrote.
            const EKycChooseAddress::Inputs inputs = addressChooserInputs(model, *chooser.setup);
            const EKycSearchableListModel entry{"C", "N", "N"};
            (c.level == Level::province   ? inputs.onProvinceSelected
             : c.level == Level::district ? inputs.onDistrictSelected
                                          : inputs.onWardSelected)(entry);
            EXPECT_EQ(changed.count(), c.notifications);
        }
    }
}

// A province choice empties district, branch code, name and address. A district choice empties the
// branch fields. Only picking the branch itself writes code "C", name "N" and the address, and
// makes the single notification.
TEST(AddressChooserSetups, TheBranchTakesItsAddressAndOnlyItsOwnChoiceClearsTheBranchFlag) {
    using Level = ChooserCascade::Level;
    const QString e;
    struct Case {
        Level level;
        QStringList target;
        int notifications;
    };
    const Case cases[] = {
        {Level::province, {"N", "C", e, e, e, e, e}, 0},
        {Level::district, {"oP", "oPC", "N", "C", e, e, e}, 0},
        {Level::third, {"oP", "oPC", "oD", "oDC", "C", "N", "the address"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        BranchAddress target = branch("o");
        // The branch chooser keeps no codes copy, so the second pointer is null.
        applyChoice(kBranchChooser.choices, c.level, {"C", "N", "the address"}, &target, nullptr);
        EXPECT_EQ(fields(target), c.target);

        EKycStepFourNotifier model;
        QSignalSpy changed(&model, &ChangeNotifier::changed);
        EKycChooseBranch::Inputs inputs = branchChooserInputs(model, kBranchChooser, true);
        const EKycSearchableListModel entry{"C", "N", "N"};
        if (c.level == Level::province) {
            inputs.onProvinceSelected(entry);
        } else if (c.level == Level::district) {
            inputs.onDistrictSelected(entry);
        } else {
            // The branch callback takes the address and name separately from the list entry.
            inputs.onBranchSelected(entry, "the address", "N");
        }
        EXPECT_EQ(changed.count(), c.notifications);
    }
}

}  // namespace
}  // namespace onboarding
