// The rules of the registration and one-time-password state models and of the resume routes,
// without screens.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ekyc_otp/ekyc_otp_notifier.h"
#include "ekyc_otp/last_step_routes.h"
#include "step_one/ekyc_step_one_notifier.h"

using namespace onboarding;

// Full-width digits are expected to fail, so the rule counts only ASCII digits. Nine and eleven
// digits fail on length, and a leading 00 fails the second-digit rule.
TEST(PhoneRule, TenDigitsStartingWithZeroThenOneToNine) {
    const std::vector<std::pair<QString, bool>> cases = {
        {"0912345678", true},   {"0198765432", true}, {"1912345678", false},
        {"0012345678", false},  {"091234567", false}, {"09123456a8", false},
        {"09123456789", false}, {"", false},          {"０９１２３４５６７８", false},
    };
    for (const auto& [phone, valid] : cases) {
        EXPECT_EQ(EKycStepOneNotifier::isValidPhoneNumber(phone), valid) << phone.toStdString();
    }
}

// One spy counts every changed signal for the whole test, so each expectation below is a running
// total, not a per-step count.
TEST(StepOneNotifier, SettersStoreWithinTheLimitsAndNotifyOnlyWhenFull) {
    EKycStepOneNotifier model;
    QSignalSpy changed(&model, &ChangeNotifier::changed);
    // The starting number is empty, so validating it sets the format error and notifies once.
    model.validatePhoneNumber();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(model.phoneNumberError(), EKycStepOneNotifier::kPhoneFormatError);

    // Nine digits are stored but notify nobody; changed fires only when the number reaches ten.
    model.setPhoneNumber(QStringLiteral("091234567"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.phoneNumber(), QStringLiteral("091234567"));
    model.setPhoneNumber(QStringLiteral("09123456789"));  // eleven: kept out, nobody told
    EXPECT_EQ(model.phoneNumber(), QStringLiteral("091234567"));
    EXPECT_EQ(changed.count(), 1);
    // The tenth digit both notifies and clears the format error set at the start.
    model.setPhoneNumber(QStringLiteral("0912345678"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(model.phoneNumberError().isEmpty());

    // A valid number leaves an earlier error in place and tells nobody.
    model.onSubmit(nullptr);  // nine-less id number: the id error
    EXPECT_EQ(model.idNumberError(), EKycStepOneNotifier::kIdNumberFormatError);
    // The snapshot is taken after onSubmit, so whatever onSubmit itself notified is not counted
    // against the steps that follow.
    const int before = changed.count();
    model.validatePhoneNumber();
    EXPECT_EQ(changed.count(), before);

    // Eleven digits are stored and clear the id error without notifying. Thirteen are refused
    // outright, so the stored value stays at eleven. Only twelve notifies.
    model.setIdNumber(QStringLiteral("12345678901"));
    EXPECT_TRUE(model.idNumberError().isEmpty());
    EXPECT_EQ(changed.count(), before);
    model.setIdNumber(QStringLiteral("1234567890123"));
    EXPECT_EQ(model.idNumber(), QStringLiteral("12345678901"));
    model.setIdNumber(QStringLiteral("123456789012"));
    EXPECT_EQ(changed.count(), before + 1);
}

// Only nine or twelve characters pass. Each other length here, empty included, must set the id
// error and leave no request loading.
TEST(StepOneNotifier, IdNumberOfAnotherLengthThanNineOrTwelveIsRefused) {
    for (const QString& id : {QStringLiteral("1234567890"), QStringLiteral("12345678901"),
                              QStringLiteral("12345678"), QString()}) {
        // A fresh model per case, so no error or loading flag carries over from the previous id.
        EKycStepOneNotifier model;
        model.setPhoneNumber(QStringLiteral("0912345678"));
        model.setIdNumber(id);
        model.onSubmit(nullptr);
        EXPECT_EQ(model.idNumberError(), EKycStepOneNotifier::kIdNumberFormatError)
            << id.toStdString();
        EXPECT_FALSE(model.isLoading());
    }
}

TEST(OtpNotifier, CodeCompletenessAndWhatClearDataResets) {
    EKycOTPNotifier model;
    // Completeness needs exactly six characters; five leave it false.
    model.setOtp(QStringLiteral("12345"));
    EXPECT_FALSE(model.isOtpComplete());
    model.setOtp(QStringLiteral("123456"));
    EXPECT_TRUE(model.isOtpComplete());
    model.clearOtp();
    EXPECT_TRUE(model.otp().isEmpty());
    EXPECT_TRUE(model.isOtpComplete());  // only setOtp changes it

    // Three resends are granted and the fourth is refused.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(model.increaseResendOtpCount(nullptr));
    }
    EXPECT_FALSE(model.increaseResendOtpCount(nullptr));
    model.increaseWrongOtpCountStepFour(nullptr);
    // The spy is attached only after the counts are raised, so it measures clearData alone. That
    // is one notification, a resend count back to 0 and the step-four wrong count kept at 1.
    QSignalSpy changed(&model, &ChangeNotifier::changed);
    model.clearData();
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.resendOtpCount(), 0);
    EXPECT_EQ(model.wrongOtpCountStepFour(), 1);
    EXPECT_TRUE(model.increaseResendOtpCount(nullptr));
}

TEST(ResumeRoutes, EachProgressCodeAfterTheFirstPasswordAndAfterStepTwo) {
    struct Case {
        QString code;
        std::optional<QString> afterPassword;
        std::optional<QString> afterStepTwo;
    };
    // The table expects the empty code to mean the start. A code beginning with 1 or 2 routes by
    // that first character whatever follows it. Only 3-0 to 3-3, 4-1 and 4-2 route among the 3 and
    // 4 codes, and a leading or trailing space gives no route. An all-blank code is the one case
    // where the two functions differ: no route after the password, step three after step two.
    const QString two = "/step_two", three = "/step_three", fourOne = "/step_four_point_one",
                  fourTwo = "/step_four_point_two";
    const std::vector<Case> cases = {
        {"", two, three},
        {"   ", std::nullopt, three},
        {"1", two, three},
        {"1-2", two, three},
        {"15", two, three},
        {"2", three, three},
        {"2-9", three, three},
        {"3-0", three, three},
        {"3-1", three, three},
        {"3-2", three, three},
        {"3-3", fourOne, fourOne},
        {"3-4", std::nullopt, std::nullopt},
        {"4-1", fourTwo, fourTwo},
        {"4-2", fourTwo, fourTwo},
        {"4-3", std::nullopt, std::nullopt},
        {"4-1 ", std::nullopt, std::nullopt},
        {"5", std::nullopt, std::nullopt},
        {" 2", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(routeAfterFirstPassword(c.code), c.afterPassword)
            << '"' << c.code.toStdString() << '"';
        EXPECT_EQ(routeAfterStepTwo(c.code), c.afterStepTwo) << '"' << c.code.toStdString() << '"';
    }
    // The lead type is expected to be compared after trimming and without regard to case, while a
    // longer word such as SPECIALS does not count.
    for (const auto& [type, special] : std::vector<std::pair<QString, bool>>{{"SPECIAL", true},
                                                                             {" special ", true},
                                                                             {"Special", true},
                                                                             {"SPECIALS", false},
                                                                             {"NORMAL", false},
                                                                             {"", false}}) {
        EXPECT_EQ(isSpecialLeadType(type), special) << type.toStdString();
    }
}
