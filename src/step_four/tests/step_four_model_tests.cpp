// Step four's state model against the sandbox: the loads and their order, what they preset,
// the load failures with their retry, the referrer lookup, the checks and both submissions with
// the bodies the sandbox received, the final one-time password and the completion events.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "app/navigator.h"
#include "app/state_models.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "step_four/ekyc_step_four_confirm.h"
#include "step_four/tests/step_four_fixture.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

using test_support::SandboxFault;
using namespace std::chrono_literals;

// The lead of form 4.2 as the service saves it, with the members a test changes.
QJsonObject lead42(const QJsonObject& changes = {}) {
    QJsonObject data{
        {"phone", "0987654321"},
        {"email", "an.nguyen@example.vn"},
        {"residentialAddress", "Số 12 Phố Lý Thái Tổ"},
        {"residentialWard", "Phường Hàng Trống"},
        {"residentialWardCode", "00037"},
        {"residentialDistrict", "Quận Hoàn Kiếm"},
        {"residentialDistrictCode", "002"},
        {"residentialProvince", "Hà Nội"},
        {"residentialProvinceCode", "01"},
        {"currentAddress", "Số 5 Lê Lợi"},
        {"currentWard", "Phường Bến Nghé"},
        {"currentWardCode", "26734"},
        {"currentDistrict", "Quận 1"},
        {"currentDistrictCode", "760"},
        {"currentProvince", "Hồ Chí Minh"},
        {"currentProvinceCode", "79"},
        {"receiveCardBranchCode", "VN0010002"},
        {"cardRegister", ""},
        {"userNameRegisterLuma", "annguyen88"},
        {"daoCode", ""},
        {"introducer", ""},
        {"secretQuestion", "SQM"},
        {"answerQuestion", ""},
        {"isKiraUserNamelExist", true},
        {"isUseCurAddress", true},
    };
    // Each change overwrites the default of the same key or adds a key the defaults lack, such as
    // "isRegisterCard". A Null value is stored as JSON null rather than dropped, which the
    // "virtual card undecided" case relies on; only QJsonValue::Undefined would remove a key.
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        data.insert(it.key(), it.value());
    }
    return data;
}

// Every test starts on step four's page: the base fixture sets up first, then reachStepFour brings
// the flow there. The referrer-lock test needs a different arrival, so it tears this down and
// reaches step four again itself.
class StepFourModelTest : public StepFourTest {
protected:
    void SetUp() override {
        StepFourTest::SetUp();
        reachStepFour();
    }
};

// --- Loads ---------------------------------------------------------------------------------------

TEST_F(StepFourModelTest, FormOneLoadsLeadThenBothTreesAndPresetsItsRequest) {
    // The state turns to loading synchronously, before any answer has arrived, so it can be
    // checked before waiting.
    model().loadLeadInfo41(page());
    EXPECT_EQ(model().fourPointOneLoadState(), StepFourLoadState::loading);
    EXPECT_FALSE(model().isLoadedFourPointOne());
    // ASSERT rather than EXPECT: if the load never ends, the checks below would read a half-built
    // model.
    ASSERT_TRUE(waitForFourPointOne());

    EXPECT_EQ(model().fourPointOneLoadState(), StepFourLoadState::loaded);
    EXPECT_TRUE(model().isLoadedFourPointOne());
    // The order is pinned: the lead first, then the province tree without branches, then the one
    // with branches.
    EXPECT_EQ(requestTargets(), (QStringList{kLead41Path, kProvincePath + "?hasBranch=false",
                                             kProvincePath + "?hasBranch=true"}));
    FourPointOneRequestModel* request = model().fourPointOneRequestModel();
    ASSERT_NE(request, nullptr);
    // These values come from the sandbox's default 4.1 lead; a gender of "0" is kept as the string
    // the lead gave.
    EXPECT_EQ(request->gender, "0");
    EXPECT_FALSE(request->isUSCitizen);
    EXPECT_EQ(request->residential.provinceCode, "01");
    EXPECT_EQ(request->residential.districtCode, "002");
    EXPECT_EQ(request->residential.wardCode, "00037");
    EXPECT_EQ(request->residential.detail, "Số 12 Phố Lý Thái Tổ");
    EXPECT_TRUE(request->isUseCurAddress);
    // usePermantAddressAsCurrentAddress mirrors the request's isUseCurAddress as loaded; the
    // purpose test below shows it false when the lead says false.
    EXPECT_TRUE(model().usePermantAddressAsCurrentAddress());
    // The lead names no purpose: the list shows its first entry and the request holds it.
    EXPECT_EQ(model().selectedUsesIndex(), 0);
    EXPECT_EQ(request->uses, "OTHER");
    EXPECT_FALSE(model().provinceInfos().isEmpty());
    EXPECT_FALSE(model().provinceInfosHasBrannch().isEmpty());

    // A reload assigns into the same request: what a screen holds is the current one.
    request->gender = "1";
    // The reload overwrites the gender changed above with the lead's "0", but it keeps the object
    // the pointer refers to.
    model().loadLeadInfo41(page());
    ASSERT_TRUE(waitForFourPointOne());
    EXPECT_EQ(model().fourPointOneRequestModel(), request);
    EXPECT_EQ(request->gender, "0");
}

TEST_F(StepFourModelTest, FormOnePurposeMapsToItsPosition) {
    // The match is exact and case-sensitive: "salary" in lower case and an unknown "GAMBLING" both
    // fall back to index 0, like "OTHER". Index 4 shows the list holds at least five purposes.
    const std::pair<const char*, int> cases[] = {
        {"OTHER", 0}, {"SALARY", 1}, {"CASH_FLOW", 4}, {"salary", 0}, {"GAMBLING", 0}};
    for (const auto& [uses, index] : cases) {
        // A bare lead holding only these three members, with isUseCurAddress false, so every case
        // also shows that the address flag follows the lead.
        QJsonObject data{{"gender", "1"}, {"uses", uses}, {"isUseCurAddress", false}};
        // The canned answer replaces the sandbox's usual reply for this path and stays until it is
        // changed, so each iteration sets its own.
        ASSERT_TRUE(sandbox->setFault(kLead41Path, SandboxFault::answer(200, envelope(data))));
        model().loadLeadInfo41(page());
        ASSERT_TRUE(waitForFourPointOne());
        EXPECT_EQ(model().selectedUsesIndex(), index) << uses;
        // The request holds the list entry at the chosen index, not the lead's text. Because
        // "OTHER" maps to 0, an unknown "GAMBLING" is sent as usesValues().at(0), which is
        // "OTHER".
        EXPECT_EQ(model().fourPointOneRequestModel()->uses,
                  EKycStepFourNotifier::usesValues().at(index))
            << uses;
        EXPECT_FALSE(model().usePermantAddressAsCurrentAddress());
    }
}

TEST_F(StepFourModelTest, FormTwoPresetsFromTheLeadAndTheCatalogue) {
    ASSERT_TRUE(loadFourPointTwo());
    // The catalogue and referrer requests are taken out because only the order of the form's own
    // loads is pinned. The catalogue is counted separately and must be asked for exactly once.
    QStringList formTargets = requestTargets();
    formTargets.removeAll(kCardsPath);
    formTargets.removeIf([](const QString& target) { return target.startsWith(kDaoPath); });
    EXPECT_EQ(formTargets, (QStringList{kLead42Path, kProvincePath + "?hasBranch=false",
                                        kProvincePath + "?hasBranch=true"}));
    EXPECT_EQ(sandbox->requests(kCardsPath).size(), 1);
    EXPECT_TRUE(model().isLoadedFourPointTwo());
    EXPECT_TRUE(model().isFourPointTwoReady());
    FourPointTwoRequestModel* request = model().fourPointTwoRequestModel();
    ASSERT_NE(request, nullptr);
    // A new customer: no user name of their own yet, so the phone number, locked.
    EXPECT_EQ(request->userNameRegisterLuma, "0987654321");
    EXPECT_FALSE(model().shouldEnableUserNameRegisterLuma());
    // 0 means delivery at home. The "delivery at a branch" case shows that isReceiveAtHome false
    // gives 1.
    EXPECT_EQ(model().receiveCardAt(), 0);
    EXPECT_EQ(model().openPrimeCard(), YesNoChoice::undecided);
    EXPECT_EQ(model().openVirtualCard(), YesNoChoice::undecided);
    EXPECT_EQ(request->secretQuestion, "SQM");
    // The default lead gives no e-mail, so the empty-address message is already set on load,
    // before any check is run. With a valid address, the "valid e-mail" case shows an empty error.
    EXPECT_EQ(model().emailError(), "Vui lòng nhập địa chỉ email");
    EXPECT_TRUE(model().isDaoEditable());
    EXPECT_EQ(model().cards().size(), 2);
    // The catalogue offers two cards and the lead names none, so the first product is taken, as in
    // the "catalogue lacks" case below.
    EXPECT_EQ(request->cardRegister, "DEBIT_CLASSIC");
    // The lead keeps a current address of its own (empty here): delivery starts from it.
    EXPECT_EQ(request->receiveAtHome.provinceCode, "");
    EXPECT_EQ(request->receiveAtHome.detail, "");
}

TEST_F(StepFourModelTest, FormTwoLeadVariantsPresetTheChoices) {
    // One lead variant: a label for the trace, the members that differ from lead42's defaults, and
    // the check to run once the form has loaded.
    struct Case {
        const char* what;
        QJsonObject changes;
        std::function<void(EKycStepFourNotifier&)> check;
    };
    const Case cases[] = {
        {"introducer marker shows the introducer",
         {{"daoCode", "19655"}, {"introducer", "12345"}},
         [](EKycStepFourNotifier& m) { EXPECT_EQ(m.daoNumber(), "12345"); }},
        {"other referrer code shown unchanged",
         {{"daoCode", "67890"}, {"introducer", "12345"}},
         [](EKycStepFourNotifier& m) { EXPECT_EQ(m.daoNumber(), "67890"); }},
        {"own user name stays editable",
         {},
         [](EKycStepFourNotifier& m) {
             // lead42 already carries "annguyen88", so unlike the new-customer preset the name is
             // kept and stays editable.
             EXPECT_EQ(m.fourPointTwoRequestModel()->userNameRegisterLuma, "annguyen88");
             EXPECT_TRUE(m.shouldEnableUserNameRegisterLuma());
         }},
        {"card wanted, virtual card undecided",
         {{"isRegisterCard", true}, {"isRegisterCardVirtual", QJsonValue::Null}},
         [](EKycStepFourNotifier& m) {
             // A true flag maps to yes. A null flag maps to undecided, not no, so the customer is
             // still asked.
             EXPECT_EQ(m.openPrimeCard(), YesNoChoice::yes);
             EXPECT_EQ(m.openVirtualCard(), YesNoChoice::undecided);
         }},
        {"no card, no virtual card",
         {{"isRegisterCard", false}, {"isRegisterCardVirtual", false}},
         [](EKycStepFourNotifier& m) {
             EXPECT_EQ(m.openPrimeCard(), YesNoChoice::no);
             EXPECT_EQ(m.openVirtualCard(), YesNoChoice::no);
         }},
        {"delivery at a branch",
         {{"isReceiveAtHome", false}},
         [](EKycStepFourNotifier& m) { EXPECT_EQ(m.receiveCardAt(), 1); }},
        {"delivery preset from the current address",
         {{"isUseCurAddress", false}},
         [](EKycStepFourNotifier& m) {
             // With isUseCurAddress false, the home-delivery block is filled from the lead's
             // current* members ("79", "Phường Bến Nghé", "Số 5 Lê Lợi") rather than the
             // residential ones.
             EXPECT_EQ(m.fourPointTwoRequestModel()->receiveAtHome.provinceCode, "79");
             EXPECT_EQ(m.fourPointTwoRequestModel()->receiveAtHome.ward, "Phường Bến Nghé");
             EXPECT_EQ(m.fourPointTwoRequestModel()->receiveAtHome.detail, "Số 5 Lê Lợi");
         }},
        {"a product the catalogue offers is kept",
         {{"cardRegister", "DEBIT_PLATINUM"}},
         [](EKycStepFourNotifier& m) {
             EXPECT_EQ(m.fourPointTwoRequestModel()->cardRegister, "DEBIT_PLATINUM");
         }},
        {"a product the catalogue lacks takes the first",
         {{"cardRegister", "GOLD_CARD"}},
         [](EKycStepFourNotifier& m) {
             EXPECT_EQ(m.fourPointTwoRequestModel()->cardRegister, "DEBIT_CLASSIC");
         }},
        {"an unknown question becomes the first one",
         {{"secretQuestion", "SQX"}},
         [](EKycStepFourNotifier& m) {
             EXPECT_EQ(m.fourPointTwoRequestModel()->secretQuestion, "SQM");
         }},
        {"valid e-mail shows no error",
         {},
         [](EKycStepFourNotifier& m) { EXPECT_EQ(m.emailError(), ""); }},
    };
    // Each case installs its own lead and loads 4.2 again, so a preset from an earlier case cannot
    // leak into the next one's check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(
            sandbox->setFault(kLead42Path, SandboxFault::answer(200, envelope(lead42(c.changes)))));
        ASSERT_TRUE(loadFourPointTwo());
        // Every check reads the request, so it runs only once the load has fully succeeded.
        ASSERT_EQ(model().fourPointTwoLoadState(), StepFourLoadState::loaded);
        c.check(model());
    }
}

TEST_F(StepFourModelTest, ReferrerLockFollowsTheNetworkLabelExactly) {
    // The lock matches the network label exactly: "RIO", "Accesstrade" and "Main_Dinos" lock the
    // referrer field, while "rio" in lower case and an empty label leave it editable.
    const std::pair<const char*, bool> cases[] = {
        {"RIO", false}, {"Accesstrade", false}, {"Main_Dinos", false}, {"rio", true}, {"", true}};
    for (const auto& [label, editable] : cases) {
        // The label only enters when step four is reached, so each case rebuilds everything. The
        // module is released first, then its deferred deletions are flushed so old widgets are
        // gone before the sandbox, config, app data and navigator are reset.
        module.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(sandbox->reset());
        AppConfig::instance().resetForTests();
        AppData::instance().clear();
        NavigatorHelper::resetForTests();
        // %1 is replaced by the label. For example, "RIO" gives the fragment
        // ,"adjustNetworkName":"RIO" that reachStepFour receives.
        reachStepFour(QStringLiteral(R"(,"adjustNetworkName":"%1")").arg(label));
        ASSERT_TRUE(loadFourPointTwo());
        EXPECT_EQ(model().isDaoEditable(), editable) << label;
    }
}

TEST_F(StepFourModelTest, LoadsThatFailEndAsFailedAndRetryLoadsThem) {
    struct Case {
        const char* what;
        QString path;
        SandboxFault fault;
    };
    // A failure of any one of form 4.1's three loads fails the whole form. This covers a 500
    // status, a 200 answer with status FAIL, a province tree that is not JSON, a provinceInfos of
    // the wrong type, and a dropped connection.
    const Case cases[] = {
        {"lead 4.1 status 500", kLead41Path, SandboxFault::http500()},
        {"lead 4.1 answered FAIL", kLead41Path,
         SandboxFault::answer(200, R"({"status":"FAIL","code":"LEAD-09","message":"Lỗi"})")},
        {"tree not JSON", kProvincePath, SandboxFault::notJson()},
        {"tree of the wrong type", kProvincePath,
         SandboxFault::wrongJsonType("data.provinceInfos")},
        {"connection dropped", kProvincePath, SandboxFault::drop()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(sandbox->setFault(c.path, c.fault));
        model().loadLeadInfo41(page());
        ASSERT_TRUE(waitForFourPointOne());
        EXPECT_EQ(model().fourPointOneLoadState(), StepFourLoadState::failed);
        EXPECT_FALSE(model().isLoadedFourPointOne());
        // Faults are cleared before the retry, so the retry meets normal answers and must end
        // loaded from the failed state.
        ASSERT_TRUE(sandbox->clearFaults());
        model().retryFourPointOne(page());
        ASSERT_TRUE(waitForFourPointOne());
        EXPECT_EQ(model().fourPointOneLoadState(), StepFourLoadState::loaded);
    }
}

TEST_F(StepFourModelTest, FormTwoFailuresEndTheirOwnStateAndRetryReloadsOnlyThat) {
    // A lead answered "FAIL" is no lead: no locked empty user name, no form to pass.
    ASSERT_TRUE(sandbox->setFault(
        kLead42Path, SandboxFault::answer(200, R"({"status":"FAIL","code":"X","message":"Lỗi"})")));
    // The lead and the catalogue fail together so the test can show that each keeps its own state
    // and that a retry only reloads what has not arrived.
    ASSERT_TRUE(sandbox->setFault(kCardsPath, SandboxFault::http500()));
    ASSERT_TRUE(loadFourPointTwo());
    EXPECT_EQ(model().fourPointTwoLoadState(), StepFourLoadState::failed);
    EXPECT_EQ(model().cardsLoadState(), StepFourLoadState::failed);
    // A failed lead leaves no request at all, so the user-name field is not locked to an empty
    // phone number and the form cannot pass as ready.
    EXPECT_EQ(model().fourPointTwoRequestModel(), nullptr);
    EXPECT_FALSE(model().isFourPointTwoReady());
    EXPECT_TRUE(model().shouldEnableUserNameRegisterLuma());

    // Only the catalogue recovers here. The lead still answers FAIL, so after the retry the cards
    // are loaded while the form stays failed.
    ASSERT_TRUE(sandbox->clearFault(kCardsPath));
    // Requests are cleared so the count of catalogue requests checked later covers only the second
    // retry.
    ASSERT_TRUE(sandbox->clearRequests());
    model().retryFourPointTwo(page());
    ASSERT_TRUE(waitForFourPointTwo() && waitForCards());
    EXPECT_EQ(model().cardsLoadState(), StepFourLoadState::loaded);
    EXPECT_EQ(model().fourPointTwoLoadState(), StepFourLoadState::failed);

    ASSERT_TRUE(sandbox->clearFaults());
    ASSERT_TRUE(sandbox->clearRequests());
    // With the catalogue already loaded, this retry asks only for the form. The product still
    // defaults to the first card because the catalogue came first.
    model().retryFourPointTwo(page());
    ASSERT_TRUE(waitForFourPointTwo() && waitForCards());
    EXPECT_TRUE(model().isFourPointTwoReady());
    // The catalogue had arrived already: only the form was loaded again.
    EXPECT_TRUE(sandbox->requests(kCardsPath).isEmpty());
    // It arrived before the request was built: the request still takes the default product.
    EXPECT_EQ(model().fourPointTwoRequestModel()->cardRegister, "DEBIT_CLASSIC");
}

TEST_F(StepFourModelTest, EmptyTreesAndCatalogueAreToldApart) {
    // A success envelope whose provinceInfos is an empty array: a valid answer with nothing in it,
    // unlike the malformed trees above.
    const QByteArray noProvinces =
        R"({"status":"SUCCESS","code":"PROV-00","message":"","data":{"provinceInfos":[]}})";
    ASSERT_TRUE(sandbox->setFault(kProvincePath, SandboxFault::answer(200, noProvinces)));
    ASSERT_TRUE(sandbox->setFault(
        kCardsPath, SandboxFault::answer(200, envelope(QJsonObject{{"cards", QJsonArray()}}))));
    ASSERT_TRUE(loadFourPointTwo());
    // Empty is a state of its own, neither loaded nor failed, so isLoadedFourPointTwo stays false.
    EXPECT_EQ(model().fourPointTwoLoadState(), StepFourLoadState::empty);
    EXPECT_EQ(model().cardsLoadState(), StepFourLoadState::empty);
    EXPECT_FALSE(model().isLoadedFourPointTwo());
    // The empty-tree answer is still installed for the province path, so form 4.1, which loads the
    // same tree, also ends empty.
    model().loadLeadInfo41(page());
    ASSERT_TRUE(waitForFourPointOne());
    EXPECT_EQ(model().fourPointOneLoadState(), StepFourLoadState::empty);
}

TEST_F(StepFourModelTest, ALoadThatNeverAnswersTimesOutAsFailed) {
    // The answer is held for 600 s, far longer than the timeout, so only the model's own timer can
    // end the load.
    ASSERT_TRUE(sandbox->setFault(kLead42Path, SandboxFault::delayed(600s)));
    model().loadLeadInfo42(page());
    // The test waits until the request has reached the sandbox, so the state checked next is that
    // of a request that is outstanding, not one not yet sent.
    ASSERT_TRUE(waitFor([&] { return !sandbox->requests(kLead42Path).isEmpty(); }));
    EXPECT_EQ(model().fourPointTwoLoadState(), StepFourLoadState::loading);
    // The test clock is moved 60 000 ms (60 s) forward. The load fails without the answer, so its
    // timeout is at most 60 s of that clock.
    clock.advance(Milliseconds{60000});
    ASSERT_TRUE(waitForFourPointTwo());
    EXPECT_EQ(model().fourPointTwoLoadState(), StepFourLoadState::failed);
    EXPECT_FALSE(model().isLoadedFourPointTwo());
}

// --- Referrer ------------------------------------------------------------------------------------

TEST_F(StepFourModelTest, ReferrerLookupFindsNamesAndTellsUnknownCodes) {
    ASSERT_TRUE(loadFourPointTwo());
    // One typed referrer code: whether a lookup request is expected, and the name, error and
    // request daoCode that should follow.
    struct Case {
        const char* code;
        bool looksUp;
        const char* name;
        const char* error;
    };
    // Codes of 4, 5 and 6 characters are looked up; 3 and 7 are not, and neither is an empty one.
    // "12345" is found, and "9999" is looked up but unknown. Each case expects the request's
    // daoCode to equal the typed code, even when it is unknown.
    const Case cases[] = {
        {"12345", true, "Trần Thị Bình", ""},
        {"9999", true, "", "Mã DAO Không chính xác"},
        {"123", false, "", ""},
        {"1234567", false, "", ""},
        // Six characters as the field counts them, though seven UTF-16 units.
        {"12345😀", true, "", "Mã DAO Không chính xác"},
        {"", false, "", ""},
    };
    const auto expect = [&](const Case& c) {
        EXPECT_EQ(model().daoName(), QString::fromUtf8(c.name));
        EXPECT_EQ(model().daoError(), QString::fromUtf8(c.error));
        EXPECT_EQ(model().fourPointTwoRequestModel()->daoCode, c.code);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // Requests are cleared per case so the count below covers only this case's getDAO.
        ASSERT_TRUE(sandbox->clearRequests());
        model().setDaoNumber(c.code);
        model().getDAO(page());
        // The test waits only when a lookup runs. Without one, nothing changes, and a case without
        // a lookup that follows an error still expects an empty name and error, so typing a code
        // or asking again clears the previous result.
        if (c.looksUp) {
            ASSERT_TRUE(waitFor(
                [&] { return !model().daoName().isEmpty() || !model().daoError().isEmpty(); }));
        }
        EXPECT_EQ(sandbox->requests(kDaoPath).size(), c.looksUp ? 1 : 0);
        expect(c);
    }
    // An answer "FAIL" without data names nobody: the lookup error.
    ASSERT_TRUE(sandbox->setFault(
        kDaoPath, SandboxFault::answer(200, R"({"status":"FAIL","code":"DAO-09","message":"x"})")));
    model().setDaoNumber("12345");
    model().getDAO(page());
    ASSERT_TRUE(waitFor([&] { return !model().daoError().isEmpty(); }));
    expect({"12345", true, "", "Mã DAO Không chính xác"});
}

TEST_F(StepFourModelTest, ReferrerFailureIsToldAndStaleAnswersChangeNothing) {
    ASSERT_TRUE(loadFourPointTwo());
    // once() applies the fault to the next request only, so the delayed fault set below governs
    // the second lookup.
    ASSERT_TRUE(sandbox->setFault(kDaoPath, SandboxFault::http500().once()));
    model().setDaoNumber("12345");
    model().getDAO(page());
    ASSERT_TRUE(waitFor([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(model().daoName(), "");
    // A failed lookup differs from an unknown code. It shows a toast and kDaoLookupFailed, and it
    // clears the request's daoCode instead of keeping "12345".
    EXPECT_EQ(model().daoError(), EKycStepFourNotifier::kDaoLookupFailed);
    EXPECT_EQ(model().fourPointTwoRequestModel()->daoCode, "");

    // The customer types another code while the lookup of the first one runs.
    ASSERT_TRUE(sandbox->setFault(kDaoPath, SandboxFault::delayed(300ms).once()));
    ASSERT_TRUE(sandbox->clearRequests());
    // getDAO runs without a new setDaoNumber, so it looks up "12345", which is still held from
    // before. The code then changes to "1234" while that lookup is pending.
    model().getDAO(page());
    model().setDaoNumber("1234");
    ASSERT_TRUE(waitForAnswers(kDaoPath));
    // The sandbox did send the answer, so the empty name and error come from the model discarding
    // an answer for a code the customer has since replaced.
    EXPECT_EQ(sandbox->lastRequest(kDaoPath)->answer, test_support::SandboxAnswer::sent);
    EXPECT_EQ(model().daoName(), "");
    EXPECT_EQ(model().daoError(), "");
}

TEST_F(StepFourModelTest, ReferrerLookupEndsWithItsScreen) {
    ASSERT_TRUE(loadFourPointTwo());
    ASSERT_TRUE(sandbox->clearRequests());
    ASSERT_TRUE(sandbox->setFault(kDaoPath, SandboxFault::delayed(300ms)));
    model().setDaoNumber("12345");
    model().getDAO(page());
    // The pop happens only once the lookup has reached the sandbox, so the screen closes while the
    // answer is pending, and the late answer must set no name.
    ASSERT_TRUE(waitFor([&] { return !sandbox->requests(kDaoPath).isEmpty(); }));
    NavigatorHelper::pop(page());
    ASSERT_TRUE(waitForAnswers(kDaoPath));
    EXPECT_EQ(model().daoName(), "");
}

// --- Checks --------------------------------------------------------------------------------------

TEST_F(StepFourModelTest, FormTwoChecksSetTheirMessages) {
    // One check scenario: how the request and the notifier's choices are filled, what to check
    // afterwards, and whether validateFourPointTwo should pass.
    struct Case {
        const char* what;
        std::function<void(EKycStepFourNotifier&, FourPointTwoRequestModel&)> arrange;
        std::function<void(EKycStepFourNotifier&)> check;
        bool valid;
    };
    // The smallest form that passes without a card. The card flag in the request and the
    // notifier's open-card choice are held separately, so both are set.
    const auto filled = [](EKycStepFourNotifier& m, FourPointTwoRequestModel& r) {
        r.email = "an.nguyen@example.vn";
        r.userNameRegisterLuma = "annguyen88";
        r.receiveCardBranch.code = "VN0010002";
        r.isRegisterCard = false;
        m.setOpenPrimeCard(YesNoChoice::no);
    };
    // Builds on filled and adds everything a card needs: both choices, an answer and a complete
    // home-delivery address.
    const auto withCard = [filled](EKycStepFourNotifier& m, FourPointTwoRequestModel& r) {
        filled(m, r);
        r.isRegisterCard = true;
        m.setOpenPrimeCard(YesNoChoice::yes);
        m.setOpenVirtualCard(YesNoChoice::no);
        r.answerQuestion = "Nguyễn Thị Hoa";
        r.receiveAtHome.provinceCode = "01";
        r.receiveAtHome.districtCode = "002";
        r.receiveAtHome.wardCode = "00037";
        r.receiveAtHome.detail = "Số 12 Phố Lý Thái Tổ";
    };
    const Case cases[] = {
        {"no card, complete", filled, [](auto&) {}, true},
        {"upper-case e-mail",
         [&](auto& m, auto& r) {
             filled(m, r);
             r.email = "An@example.vn";
         },
         [](auto& m) { EXPECT_EQ(m.emailError(), "Địa chỉ email không hợp lệ"); }, false},
        {"empty user name",
         [&](auto& m, auto& r) {
             filled(m, r);
             r.userNameRegisterLuma = "";
         },
         [](auto& m) { EXPECT_EQ(m.userNameError(), "Vui lòng nhập tên đăng nhập"); }, false},
        {"user name of 5",
         [&](auto& m, auto& r) {
             filled(m, r);
             r.userNameRegisterLuma = "abcde";
         },
         [](auto& m) {
             // The bounds are 6 and 50 characters: "abcde" (5) and 51 a's fail, while "ab@d_f" (6)
             // passes, so @ and _ are accepted.
             EXPECT_EQ(m.userNameError(), "Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
         },
         false},
        {"user name of 6",
         [&](auto& m, auto& r) {
             filled(m, r);
             r.userNameRegisterLuma = "ab@d_f";
         },
         [](auto& m) { EXPECT_EQ(m.userNameError(), ""); }, true},
        {"user name of 51",
         [&](auto& m, auto& r) {
             filled(m, r);
             r.userNameRegisterLuma = QString(51, 'a');
         },
         [](auto& m) { EXPECT_FALSE(m.userNameError().isEmpty()); }, false},
        {"debit card undecided",
         [&](auto& m, auto& r) {
             filled(m, r);
             m.setOpenPrimeCard(YesNoChoice::undecided);
         },
         [](auto& m) {
             EXPECT_EQ(m.cardRegisterError(), "Quý khách vui lòng lựa chọn mở thẻ hoặc không");
         },
         false},
        {"no branch, even without a card",
         [&](auto& m, auto& r) {
             filled(m, r);
             // The branch is required even when no card is wanted.
             r.receiveCardBranch.code = "";
         },
         [](auto& m) { EXPECT_TRUE(m.hasError(StepFourError::errorReceiveCardBrannchCode)); },
         false},
        {"no card: answer and delivery address not checked",
         [&](auto& m, auto& r) {
             filled(m, r);
             r.receiveAtHome.provinceCode = "";
             r.answerQuestion = "";
         },
         [](auto& m) {
             EXPECT_EQ(m.answerError(), "");
             // Without a card, the secret answer and the delivery address are skipped, so empty
             // values still pass.
             EXPECT_FALSE(m.hasError(StepFourError::isReceiveAtCurrentAddressProvinceError));
         },
         true},
        {"card, complete", withCard, [](auto&) {}, true},
        {"card, virtual card undecided",
         [&](auto& m, auto& r) {
             withCard(m, r);
             m.setOpenVirtualCard(YesNoChoice::undecided);
         },
         [](auto& m) {
             EXPECT_EQ(m.virtualCardError(),
                       "Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không");
         },
         false},
        {"card, no answer",
         [&](auto& m, auto& r) {
             withCard(m, r);
             r.answerQuestion = "";
         },
         [](auto& m) { EXPECT_EQ(m.answerError(), "Vui lòng nhập câu trả lời"); }, false},
        {"card at home, no delivery address",
         [&](auto& m, auto& r) {
             withCard(m, r);
             m.setReceiveCardAt(0);
             r.receiveAtHome.wardCode = "";
             r.receiveAtHome.detail = "";
         },
         [](auto& m) {
             // Only the emptied ward and detail are flagged. The province code "01" set by
             // withCard raises no error.
             EXPECT_TRUE(m.hasError(StepFourError::isReceiveAtCurrentAddressWardError));
             EXPECT_TRUE(m.hasError(StepFourError::isReceiveAtCurrentAddressAddressError));
             EXPECT_FALSE(m.hasError(StepFourError::isReceiveAtCurrentAddressProvinceError));
         },
         false},
        {"card at a branch: delivery address not checked",
         [&](auto& m, auto& r) {
             withCard(m, r);
             // At a branch (1) the home address is not checked, so an empty detail passes.
             m.setReceiveCardAt(1);
             r.receiveAtHome.detail = "";
         },
         [](auto& m) {
             EXPECT_FALSE(m.hasError(StepFourError::isReceiveAtCurrentAddressAddressError));
         },
         true},
        {"card without a product",
         [&](auto& m, auto& r) {
             withCard(m, r);
             // A missing product only fails the check; the message it raises is covered by the
             // alert test below.
             r.cardRegister = "";
         },
         [](auto&) {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case reloads form 4.2 so it starts from a freshly preset request.
        ASSERT_TRUE(loadFourPointTwo());
        // This error flag and the delivery place are reset by hand so that an earlier case cannot
        // decide a later case's check.
        model().setIsReceiveAtCurrentAddressAddressError(false);
        model().setReceiveCardAt(0);
        c.arrange(model(), *model().fourPointTwoRequestModel());
        // The toast is reset so toastText below shows only what this case's check raised.
        ToastHelper::resetForTests();
        EXPECT_EQ(model().validateFourPointTwo(page()), c.valid);
        c.check(model());
        // A failing check shows one general toast on top of the field messages; a passing check
        // shows none.
        EXPECT_EQ(toastText(),
                  c.valid ? QString() : QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập"));
        // Close what the check opened (toast, alert) before the next case.
        while (Navigator::primary()->topRoute()->widget() != page()) {
            Navigator::primary()->pop();
        }
        QApplication::processEvents();
    }
}

TEST_F(StepFourModelTest, CardWithoutProductAmongSeveralOpensTheAlert) {
    ASSERT_TRUE(loadFourPointTwo());
    // The catalogue loaded here holds two cards. With a card wanted and no product chosen, the
    // check opens a named alert.
    auto& request = *model().fourPointTwoRequestModel();
    request.isRegisterCard = true;
    request.cardRegister = "";
    EXPECT_FALSE(model().validateFourPointTwo(page()));
    QWidget* alert = Navigator::primary()->findChild<QWidget*>("choose_card_alert");
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(test_support::showsText(alert, "Vui lòng chọn một loại thẻ"));
}

TEST_F(StepFourModelTest, FormOneChecksNeedTheAreaCodes) {
    model().loadLeadInfo41(page());
    ASSERT_TRUE(waitForFourPointOne());
    auto& request = *model().fourPointOneRequestModel();
    // The lead as loaded passes. Each change below then breaks it alone.
    EXPECT_TRUE(model().validateFourPointOne());
    request.gender = "";
    EXPECT_FALSE(model().validateFourPointOne());
    EXPECT_TRUE(model().hasError(StepFourError::errorGender));
    request.gender = "1";
    request.isUseCurAddress = false;
    // Turning isUseCurAddress off, with nothing else changed, fails the check: the current-address
    // codes as loaded do not meet it.
    EXPECT_FALSE(model().validateFourPointOne());
    request.isUseCurAddress = true;
    // A missing residential ward code alone fails the form.
    request.residential.wardCode = "";
    EXPECT_FALSE(model().validateFourPointOne());
}

// --- Submissions ---------------------------------------------------------------------------------

TEST_F(StepFourModelTest, FormOneSendsThePermanentAddressInBothBlocks) {
    model().loadLeadInfo41(page());
    ASSERT_TRUE(waitForFourPointOne());
    auto& request = *model().fourPointOneRequestModel();
    request.gender = "1";
    request.uses = "SALARY";
    // The typed detail lives in the lead; the request's own detail is not what is sent.
    model().leadInfoResponseModel41()->data.residential.detail = "Số 99 Hàng Bài";
    request.residential.detail = "stale";
    request.current.provinceCode = "79";
    model().submitFourPointOne(page());
    // isLoading turns true synchronously and clears once the answer has moved the flow to form
    // 4.2.
    EXPECT_TRUE(model().isLoading());
    ASSERT_TRUE(waitForTop("/step_four_point_two")) << topName().toStdString();
    EXPECT_FALSE(model().isLoading());

    // Because isUseCurAddress is true, the body's current block repeats the permanent address and
    // its names. The request's current province "79" is ignored for the body.
    const QJsonObject sent = lastBody(kSubmit41Path);
    const QJsonObject expected{
        {"gender", "1"},
        {"isUSCitizen", false},
        {"residentialProvince", "Hà Nội"},
        {"residentialProvinceCode", "01"},
        {"residentialDistrict", "Quận Hoàn Kiếm"},
        {"residentialDistrictCode", "002"},
        {"residentialWard", "Phường Hàng Trống"},
        {"residentialWardCode", "00037"},
        {"residentialAddress", "Số 99 Hàng Bài"},
        {"isUseCurAddress", true},
        {"currentProvince", "Hà Nội"},
        {"currentDistrict", "Quận Hoàn Kiếm"},
        {"currentWard", "Phường Hàng Trống"},
        {"currentProvinceCode", "01"},
        {"currentDistrictCode", "002"},
        {"currentWardCode", "00037"},
        {"currentAddress", "Số 99 Hàng Bài"},
        {"uses", "SALARY"},
    };
    // keys() returns the keys sorted, so this pins the exact set of 18 members: no extra and none
    // missing.
    EXPECT_EQ(sent.keys(), expected.keys());
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        EXPECT_EQ(sent.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The kept request is not replaced by what was sent.
    EXPECT_EQ(model().fourPointOneRequestModel()->current.provinceCode, "79");
    // The confirm event carries gender "1" as "Female" and no other pair.
    EXPECT_EQ(eventPairs("REGISTER_eKYC_INFORMATION_CONFIRM"),
              (QList<QList<std::pair<QString, QString>>>{{{"gender", "Female"}}}));
}

TEST_F(StepFourModelTest, FormOneRefusedByTheServiceStaysAndInvalidFormShowsTheToast) {
    model().loadLeadInfo41(page());
    ASSERT_TRUE(waitForFourPointOne());
    // An empty ward code fails the form before sending: a toast, and no request reaches the
    // sandbox.
    model().fourPointOneRequestModel()->residential.wardCode = "";
    model().submitFourPointOne(page());
    EXPECT_EQ(toastText(), "Vui lòng nhập đầy đủ thông tin");
    EXPECT_TRUE(sandbox->requests(kSubmit41Path).isEmpty());

    // The test relies on the sandbox refusing this ward code. After the refusal, the page stays on
    // top and no confirm event is sent.
    model().fourPointOneRequestModel()->residential.wardCode = "99999";
    model().submitFourPointOne(page());
    ASSERT_TRUE(waitFor([&] { return !model().isLoading(); }));
    EXPECT_EQ(top(), page());
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_INFORMATION_CONFIRM"), 0);
}

TEST_F(StepFourModelTest, FormTwoWithoutCardBlanksTheCardPartsAndOpensTheTerms) {
    ASSERT_TRUE(loadFourPointTwo());
    auto& request = *model().fourPointTwoRequestModel();
    request.email = "an.nguyen@example.vn";
    request.isRegisterCard = false;
    request.answerQuestion = "bí mật";
    request.receiveCardBranch.code = "VN0010002";
    request.receiveCardBranch.name = "Chi nhánh Hoàn Kiếm";
    model().setOpenPrimeCard(YesNoChoice::no);
    model().setDaoNumber("12345");
    // The history is taken before submitting, so the check below shows the confirm screen opens
    // without adding a named route.
    const QStringList history = NavigatorHelper::routingHistory();
    model().submitFourPointTwo(page());
    ASSERT_TRUE(waitFor([&] { return !model().isLoading(); }));
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EKycStepFourConfirm*>(top()) != nullptr; }));
    EXPECT_EQ(NavigatorHelper::routingHistory(), history);

    const QJsonObject sent = lastBody(kSubmit42Path);
    // Without a card, the e-mail goes under emailRegisterLuma and "email" is sent empty. The
    // referrer code and branch are sent as set.
    EXPECT_EQ(sent.value("email"), "");
    EXPECT_EQ(sent.value("emailRegisterLuma"), "an.nguyen@example.vn");
    EXPECT_EQ(sent.value("daoCode"), "12345");
    EXPECT_EQ(sent.value("isRegisterCardVirtual"), false);
    EXPECT_EQ(sent.value("cardRegister"), "");
    // The answer typed earlier, "bí mật", is blanked because no card is wanted, as are the product
    // and every home-delivery field.
    EXPECT_EQ(sent.value("answerQuestion"), "");
    EXPECT_EQ(sent.value("isReceiveAtHome"), false);
    for (const char* key :
         {"receiveAtHomeDetail", "receiveAtHomeDistrict", "receiveAtHomeDistrictCode",
          "receiveAtHomeProvince", "receiveAtHomeProvinceCode", "receiveAtHomeWards",
          "receiveAtHomeWardsCode"}) {
        EXPECT_EQ(sent.value(key), "") << key;
    }
    EXPECT_EQ(sent.value("secretQuestion"), "SQM");
    EXPECT_EQ(sent.value("receiveCardBranchCode"), "VN0010002");
    EXPECT_EQ(sent.value("receiveCardBranchName"), "Chi nhánh Hoàn Kiếm");
    // The user name sent is the phone number preset for a new customer. The body has 24 members in
    // all.
    EXPECT_EQ(sent.value("userNameRegisterLuma"), "0987654321");
    EXPECT_EQ(sent.keys().size(), 24);
    // The kept request is the customer's, unchanged.
    EXPECT_EQ(model().fourPointTwoRequestModel()->email, "an.nguyen@example.vn");
    // Without a card, both service events report "No".
    EXPECT_EQ(eventPairs("REGISTER_eKYC_VAS"),
              (QList<QList<std::pair<QString, QString>>>{{{"card_active", "No"}}}));
    EXPECT_EQ(eventPairs("REGISTER_eKYC_VAS_INSIDER"),
              (QList<QList<std::pair<QString, QString>>>{{{"IDC_issue", "No"}}}));
}

TEST_F(StepFourModelTest, FormTwoWithCardSendsItAndKeepsTheAnswerOutOfTheLog) {
    ASSERT_TRUE(loadFourPointTwo());
    auto& request = *model().fourPointTwoRequestModel();
    request.email = "an.nguyen@example.vn";
    request.isRegisterCard = true;
    request.isRegisterCardVirtual = true;
    request.cardRegister = "DEBIT_PLATINUM";
    request.answerQuestion = "Nguyễn Thị Hoa bí mật";
    request.receiveCardBranch.code = "VN0010002";
    request.receiveAtHome.province = "Hà Nội";
    request.receiveAtHome.provinceCode = "01";
    request.receiveAtHome.districtCode = "002";
    request.receiveAtHome.wardCode = "00037";
    request.receiveAtHome.detail = "Số 12 Phố Lý Thái Tổ";
    model().setOpenPrimeCard(YesNoChoice::yes);
    model().setOpenVirtualCard(YesNoChoice::yes);
    model().submitFourPointTwo(page());
    ASSERT_TRUE(waitFor([&] { return qobject_cast<EKycStepFourConfirm*>(top()) != nullptr; }));
    const QJsonObject sent = lastBody(kSubmit42Path);
    EXPECT_EQ(sent.value("cardRegister"), "DEBIT_PLATINUM");
    // With a card, the answer is sent in the body, but the next check shows it never reaches the
    // log.
    EXPECT_EQ(sent.value("answerQuestion"), "Nguyễn Thị Hoa bí mật");
    EXPECT_EQ(sent.value("isRegisterCard"), true);
    EXPECT_EQ(sent.value("isRegisterCardVirtual"), true);
    EXPECT_EQ(sent.value("isReceiveAtHome"), true);
    EXPECT_EQ(sent.value("receiveAtHomeProvinceCode"), "01");
    // The first pair of the first service event is card_active, here "Yes".
    EXPECT_EQ(eventPairs("REGISTER_eKYC_VAS").value(0).value(0).second, "Yes");
    EXPECT_FALSE(log.text().contains("Nguyễn Thị Hoa")) << log.text().toStdString();
}

TEST_F(StepFourModelTest, AnAnswerAfterTheCustomerWentBackOpensNothing) {
    ASSERT_TRUE(loadFourPointTwo());
    fillServicesWithoutACard();
    // The submission is held 300 ms so the page can be popped while it is in flight.
    ASSERT_TRUE(sandbox->setFault(kSubmit42Path, SandboxFault::delayed(300ms)));
    model().submitFourPointTwo(page());
    // ASSERT because the pop below must happen while the submission is still loading.
    ASSERT_TRUE(model().isLoading());
    ASSERT_TRUE(waitFor([&] { return !sandbox->requests(kSubmit42Path).isEmpty(); }));
    NavigatorHelper::pop(page());
    ASSERT_TRUE(waitFor([&] { return !model().isLoading(); }));
    ASSERT_TRUE(waitForAnswers(kSubmit42Path));
    // The late answer opens no confirm screen. The navigator shows the screen left under step
    // four, and no confirm widget exists anywhere.
    EXPECT_EQ(topName(), "/step_two");
    EXPECT_EQ(Navigator::primary()->findChild<EKycStepFourConfirm*>(), nullptr);
}

TEST_F(StepFourModelTest, FailedSubmissionClearsTheFlag) {
    ASSERT_TRUE(loadFourPointTwo());
    fillServicesWithoutACard();
    ASSERT_TRUE(sandbox->setFault(kSubmit42Path, SandboxFault::http500()));
    model().submitFourPointTwo(page());
    ASSERT_TRUE(waitFor([&] { return !model().isLoading(); }));
    // A 500 ends loading, keeps the page on top and shows the general error toast.
    EXPECT_EQ(top(), page());
    EXPECT_EQ(toastText(), "Đã có lỗi xảy ra vui lòng thử lại sau");
}

// --- Final one-time password ---------------------------------------------------------------------

TEST_F(StepFourModelTest, FinalPasswordRequestOpensItsScreen) {
    model().registerOTPFinalStep(page());
    // isConfirmLoading is set synchronously and cleared once the password screen is on top.
    EXPECT_TRUE(model().isConfirmLoading());
    ASSERT_TRUE(waitForTop("/otp_step_four")) << topName().toStdString();
    EXPECT_FALSE(model().isConfirmLoading());
    // The request stores a non-empty token in step one's notifier. The token must not appear in
    // the log.
    const auto& token = StateModels::of<EKycStepOneNotifier>().sessionToConfirmed();
    ASSERT_TRUE(token.has_value());
    EXPECT_FALSE(token->isEmpty());
    EXPECT_FALSE(log.text().contains(*token));
}

TEST_F(StepFourModelTest, FinalPasswordAnswerAfterTheDialogWentOpensNothing) {
    ASSERT_TRUE(sandbox->setFault(kFinalOtpPath, SandboxFault::delayed(300ms)));
    model().registerOTPFinalStep(page());
    // The pop happens only once the request has reached the sandbox, so the dialog is gone before
    // the answer arrives.
    ASSERT_TRUE(waitFor([&] { return !sandbox->requests(kFinalOtpPath).isEmpty(); }));
    NavigatorHelper::pop(page());
    ASSERT_TRUE(waitFor([&] { return !model().isConfirmLoading(); }));
    ASSERT_TRUE(waitForAnswers(kFinalOtpPath));
    EXPECT_EQ(topName(), "/step_two");
}

// --- Completion events ---------------------------------------------------------------------------

TEST_F(StepFourModelTest, CompletionEventsTellAReferredCustomer) {
    ASSERT_TRUE(loadFourPointTwo());
    model().setDaoNumber("12345");
    model().getDAO(page());
    // A successful lookup first stores the referrer's name and code, which the test event reports.
    ASSERT_TRUE(waitFor([&] { return !model().daoName().isEmpty(); }));
    model().logEventEkycSuccess(page(), "0987654321", "tx42");
    // The test waits for the referrer event because it is sent after the general one.
    ASSERT_TRUE(waitFor([&] { return eventsNamed("REGISTER_eKYC_SUCCESS_TEST") == 1; }));
    using Pairs = QList<std::pair<QString, QString>>;
    const Pairs common{
        {"cus_type", "yes"}, {"account_type", "phonenumber"}, {"transactionid", "tx42"}};
    EXPECT_EQ(eventPairs("REGISTER_eKYC_SUCCESS_ALL"), QList<Pairs>{common});
    Pairs referred = common;
    referred << std::pair<QString, QString>{"test_daoNumber", "12345"}
             << std::pair<QString, QString>{"test_errorDAO", ""}
             << std::pair<QString, QString>{"test_daoName", "Trần Thị Bình"};
    EXPECT_EQ(eventPairs("REGISTER_eKYC_SUCCESS_TEST"), QList<Pairs>{referred});
    // With a referrer, SUCCESS_TEST is sent instead of SUCCESS.
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_SUCCESS"), 0);
    // The first event before the second.
    const auto calls = bridge.callsOn("event");
    // The second-to-last event call must be SUCCESS_ALL, so it is sent before the referrer event.
    EXPECT_EQ(calls.at(calls.size() - 2).method, "REGISTER_eKYC_SUCCESS_ALL");
}

TEST_F(StepFourModelTest, CompletionEventsWithoutReferrerAndByAccountKind) {
    // Account kinds by the account passed in: an empty one gives "esothuong", ten digits starting
    // with 0 give "phonenumber", and ten digits starting with 1 or nine digits starting with 0
    // give "vuveda".
    const std::pair<const char*, const char*> cases[] = {{"", "esothuong"},
                                                         {"0987654321", "phonenumber"},
                                                         {"1987654321", "vuveda"},
                                                         {"098765432", "vuveda"}};
    for (const auto& [account, kind] : cases) {
        bridge.clearCalls();
        model().logEventEkycSuccess(page(), account, "tx7");
        ASSERT_TRUE(waitFor([&] { return eventsNamed("REGISTER_eKYC_SUCCESS") == 1; }));
        // The account kind is the second pair of the general event.
        EXPECT_EQ(eventPairs("REGISTER_eKYC_SUCCESS_ALL").value(0).value(1).second, kind)
            << account;
        EXPECT_EQ(eventsNamed("REGISTER_eKYC_SUCCESS_TEST"), 0);
    }
    bridge.clearCalls();
    ASSERT_TRUE(sandbox->clearRequests());
    // The completion call requests lead 4.1. When that request fails, the test expects no event
    // call at all.
    ASSERT_TRUE(sandbox->setFault(kLead41Path, SandboxFault::http500()));
    model().logEventEkycSuccess(page(), "", "tx8");
    ASSERT_TRUE(waitForAnswers(kLead41Path));
    EXPECT_EQ(bridge.callsOn("event").size(), 0u);
}

}  // namespace
}  // namespace onboarding::testing
