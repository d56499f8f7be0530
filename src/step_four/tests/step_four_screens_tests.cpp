// The terms dialog and the completion page on screen against the sandbox: real clicks on their
// buttons, the links as the labels report a tap, the documents through the tests' address
// opener, the final one-time password and the "success" message to the host byte for byte.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "app/navigator.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_style.h"
#include "ekyc_otp/ekyc_otp.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/deployment_settings.h"
#include "helpers/navigator_helper.h"
#include "step_four/ekyc_step_four_confirm.h"
#include "step_four/ekyc_step_four_point_one.h"
#include "step_four/tests/step_four_fixture.h"
#include "success/ekyc_success.h"
#include "test_support/layout_check.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

using test_support::SandboxFault;
using namespace std::chrono_literals;

// The route of the final confirmation. Tests preset its answer in the sandbox, so the completion
// page receives a known record.
const QString kFinalConfirmPath = QStringLiteral("user-api/lead-auth/private/api/confirmOTP");

// The answer to the final confirmation that the completion page shows and hands on. The name
// carries quotes and diacritics, so that both levels of the message must be escaped.
const QByteArray kFinishAnswer = QByteArrayLiteral(
    R"({"status":"SUCCESS","code":"LEAD-00","message":"Mở tài khoản thành công","path":"/p",)"
    R"("requestId":"r9","data":{"code":"00","message":"OK","status":"SUCCESS","cif":"0017",)"
    R"("accountNumber":"0987654321","debitCardNumber":"","tarskUserName":"annguyen88",)"
    R"("tarskReason":"","fee":"150000","registerFATCAStatus":"SUCCESS","updateCifStatus":"SUCCESS",)"
    R"("tarskStatus":"SUCCESS","van":"97040987654321","holdStatus":"HOLD","timeOfHolding":"22/12/2026",)"
    R"("accountNumberTransactionId":"tx77","sessionId":"s1","fullName":"NGUYỄN \"AN\"",)"
    R"("cardName":"","addressBranch":"Chi nhánh Hoàn Kiếm","addressReceiveCard":"12 Lý Thái Tổ"}})");

// What the host must receive as the "data" text, byte for byte.
const QByteArray kExpectedSuccessData = QByteArrayLiteral(
    R"({"status":"SUCCESS","code":"LEAD-00","message":"Mở tài khoản thành công","path":"/p",)"
    R"("requestId":"r9","data":"{\"code\":\"00\",\"message\":\"OK\",\"status\":\"SUCCESS\",)"
    R"(\"cif\":\"0017\",\"accountNumber\":\"0987654321\",\"debitCardNumber\":\"\",)"
    R"(\"tarskUserName\":\"annguyen88\",\"tarskReason\":\"\",\"fee\":\"150000\",)"
    R"(\"registerFATCAStatus\":\"SUCCESS\",\"updateCifStatus\":\"SUCCESS\",\"tarskStatus\":\"SUCCESS\",)"
    R"(\"van\":\"97040987654321\",\"holdStatus\":\"HOLD\",\"timeOfHolding\":\"22/12/2026\",)"
    R"(\"accountNumberTransactionId\":\"tx77\",\"sessionId\":\"s1\",\"fullName\":\"NGUYỄN \\\"AN\\\"\",)"
    R"(\"cardName\":\"\",\"addressBranch\":\"Chi nhánh Hoàn Kiếm\",\"addressReceiveCard\":\"12 Lý Thái Tổ\"}"})");

// Every test starts with the flow already at step four.
class StepFourScreensTest : public StepFourTest {
protected:
    void SetUp() override {
        StepFourTest::SetUp();
        reachStepFour();
    }

    // Form 4.2 sent without a card; the terms dialog on top.
    EKycStepFourConfirm* openTerms() {
        // Returns null when form 4.2 does not load, so callers assert on the result.
        if (!loadFourPointTwo()) {
            return nullptr;
        }
        fillServicesWithoutACard();
        model().submitFourPointTwo(page());
        // If the wait runs out, the lookup below yields null and the caller's assertion reports
        // it.
        waitFor([&] { return topAs<EKycStepFourConfirm>() != nullptr; });
        return topAs<EKycStepFourConfirm>();
    }

    // Emits the label's signal directly, so the test does not depend on where the link is drawn.
    // Processing events then lets any queued navigation or toast happen before the checks.
    void tapLink(QLabel* label, const QString& link) {
        // What the label reports when the customer taps the link.
        emit label->linkActivated(link);
        QApplication::processEvents();
    }

    void shoot(const QString& name) {
        // Takes one shot at a common and one at a narrow phone width, both 844 high.
        for (int width : {390, 320}) {
            module->view()->resize(width, 844);
            QApplication::processEvents();
            test_support::saveScreenshot(module->view(), name + QString::number(width));
            // The whole scrolling column too, what lies below the fold included.
            if (auto* scroll = top()->findChild<QScrollArea*>()) {
                test_support::saveScreenshot(scroll->widget(),
                                             name + QString::number(width) + "_full");
            }
        }
        // Restores the size the other checks run at, so a shot leaves no lasting change.
        module->view()->resize(375, 812);
        QApplication::processEvents();
    }

    // Through the terms dialog and the final one-time password to the completion page.
    EKycSuccess* reachCompletion(const std::function<void()>& onTerms = {}) {
        EKycStepFourConfirm* terms = openTerms();
        if (!terms) {
            return nullptr;
        }
        if (onTerms) {
            onTerms();
        }
        click(terms->confirmButton());
        if (!waitForTop("/otp_step_four")) {
            return nullptr;
        }
        confirmOtp("123456");
        // The wait's result is not checked. topAs returns null if the page never came up, and the
        // caller asserts on that.
        waitForTop("/success_page");
        return topAs<EKycSuccess>();
    }
};

// --- Terms dialog --------------------------------------------------------------------------------

TEST_F(StepFourScreensTest, TermsLinksOpenTheDocumentsOrToast) {
    EKycStepFourConfirm* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    shoot("terms_");
    EXPECT_TRUE(test_support::showsText(terms, "Xác nhận thông tin"));
    // The paragraphs as the customer reads them, and the links inside them where they stand.
    struct Paragraph {
        const char* text;
        QList<std::pair<QString, QString>> links;  // address, text
    };
    const Paragraph paragraphs[] = {
        {"Tôi xác nhận", {}},
        {"• Tôi là người duy nhất kiểm soát các hoạt động và hưởng lợi từ tài khoản", {}},
        {"• Đã đọc và đồng ý với các Điều kiện giao dịch chung về Tài khoản thanh toán, Thẻ ghi "
         "nợ và Dịch vụ ngân hàng điện tử",
         {{EKycStepFourConfirm::kPaymentAccountLink, "Tài khoản thanh toán"},
          {EKycStepFourConfirm::kDebitCardLink, "Thẻ ghi nợ"},
          {EKycStepFourConfirm::kElectronicBankingLink, "Dịch vụ ngân hàng điện tử"}}},
        {"• Đã đọc và đồng ý với các nội dung Giấy đăng ký kiêm hợp đồng. Bằng việc bấm Xác nhận "
         "Tôi đồng ý với các nội dung nêu trên",
         {{EKycStepFourConfirm::kContractLink, "Giấy đăng ký kiêm hợp đồng"}}},
    };
    // Each visible rich-text label becomes a document owned by the dialog and freed with it. They
    // are compared by index, so the labels must be found in paragraph order.
    QList<QTextDocument*> shown;
    for (const QLabel* label : terms->findChildren<QLabel*>()) {
        if (label->isVisible() && label->textFormat() == Qt::RichText) {
            auto* document = new QTextDocument(terms);
            document->setHtml(label->text());
            shown << document;
        }
    }
    ASSERT_EQ(shown.size(), std::size(paragraphs));
    for (std::size_t i = 0; i < std::size(paragraphs); ++i) {
        SCOPED_TRACE(paragraphs[i].text);
        QTextDocument* document = shown[static_cast<qsizetype>(i)];
        // simplified() collapses the line breaks and spaces that the markup adds, so only the
        // words are compared.
        EXPECT_EQ(document->toPlainText().simplified(), QString::fromUtf8(paragraphs[i].text));
        QList<std::pair<QString, QString>> links;
        // Walks every text fragment. Each anchor yields its target and trimmed text, and must be
        // drawn in the brand colour with an underline.
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextCharFormat format = fragment.fragment().charFormat();
                if (format.isAnchor()) {
                    links.append({format.anchorHref(), fragment.fragment().text().trimmed()});
                    EXPECT_EQ(format.foreground().color(), ekyc_style::brandColor());
                    EXPECT_TRUE(format.fontUnderline());
                }
            }
        }
        EXPECT_EQ(links, paragraphs[i].links);
    }
    const DeploymentSettings& settings = DeploymentSettings::current();
    // The three term links open the addresses from the deployment settings, in order, with no
    // toast.
    tapLink(terms->termsText(), EKycStepFourConfirm::kPaymentAccountLink);
    tapLink(terms->termsText(), EKycStepFourConfirm::kDebitCardLink);
    tapLink(terms->termsText(), EKycStepFourConfirm::kElectronicBankingLink);
    EXPECT_EQ(urlOpener.opened(), (std::vector<QUrl>{QUrl(settings.paymentAccountTermsUrl),
                                                     QUrl(settings.debitCardTermsUrl),
                                                     QUrl(settings.electronicBankingTermsUrl)}));
    EXPECT_EQ(toastText(), "");

    // When the opener reports it cannot open, a toast appears, nothing more is recorded and the
    // dialog stays on top.
    urlOpener.setCanOpen(false);
    tapLink(terms->termsText(), EKycStepFourConfirm::kDebitCardLink);
    EXPECT_EQ(toastText(), "Lỗi không tìm thấy Orvane Luma");
    EXPECT_EQ(urlOpener.opened().size(), 3u);
    EXPECT_EQ(top(), terms);

    // The contract link does not go through the opener: it routes to the in-app contract page.
    tapLink(terms->contractText(), EKycStepFourConfirm::kContractLink);
    EXPECT_TRUE(waitForTop("/ekyc_contract"));
    EXPECT_EQ(NavigatorHelper::routingHistory().last(), "/ekyc_contract");
}

// Cancel returns to the form without adding a route, and sends the back event once.
TEST_F(StepFourScreensTest, CancelLeavesTheHistoryAsItWas) {
    EKycStepFourConfirm* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    const QStringList history = NavigatorHelper::routingHistory();
    click(terms->cancelButton());
    ASSERT_TRUE(waitFor([&] { return top() == page(); }));
    EXPECT_EQ(NavigatorHelper::routingHistory(), history);
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_TNC_BACK"), 1);
}

TEST_F(StepFourScreensTest, ConfirmSendsTheEventOnceLoadingAndOpensThePasswordScreen) {
    EKycStepFourConfirm* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    // The delay keeps the request open long enough to press the button again while it loads.
    ASSERT_TRUE(sandbox->setFault(kFinalOtpPath, SandboxFault::delayed(300ms)));
    click(terms->confirmButton());
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_TNC_SUCCESS"), 1);
    ASSERT_TRUE(terms->confirmButton()->isLoading());
    // A second press falls while the button is loading.
    click(terms->confirmButton());
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_TNC_SUCCESS"), 1);
    ASSERT_TRUE(waitForTop("/otp_step_four"));
    // The press made while loading sent neither a second event nor a second request.
    EXPECT_EQ(sandbox->requests(kFinalOtpPath).size(), 1);
    EXPECT_FALSE(model().isConfirmLoading());
}

// The password answer arrives after the dialog was cancelled. It must not push the password screen
// over the form.
TEST_F(StepFourScreensTest, CancelWhileThePasswordIsRequestedOpensNothingLater) {
    EKycStepFourConfirm* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    ASSERT_TRUE(sandbox->setFault(kFinalOtpPath, SandboxFault::delayed(300ms)));
    click(terms->confirmButton());
    ASSERT_TRUE(waitFor([&] { return !sandbox->requests(kFinalOtpPath).isEmpty(); }));
    click(terms->cancelButton());
    ASSERT_TRUE(waitFor([&] { return !model().isConfirmLoading(); }));
    ASSERT_TRUE(waitForAnswers(kFinalOtpPath));
    EXPECT_EQ(top(), page());
}

TEST_F(StepFourScreensTest, FailedPasswordRequestLeavesTheDialogReady) {
    EKycStepFourConfirm* terms = openTerms();
    ASSERT_NE(terms, nullptr);
    // The fault applies once, so the second press below gets a normal answer and opens the screen.
    ASSERT_TRUE(sandbox->setFault(kFinalOtpPath, SandboxFault::http500().once()));
    click(terms->confirmButton());
    ASSERT_TRUE(waitFor([&] { return !model().isConfirmLoading(); }));
    EXPECT_EQ(top(), terms);
    EXPECT_FALSE(terms->confirmButton()->isLoading());
    click(terms->confirmButton());
    EXPECT_TRUE(waitForTop("/otp_step_four"));
}

// A host may end the view or the whole module inside any event that step four sends it: what
// the press or the answer does after the event touches nothing of either, sends nothing and
// records no route.
TEST_F(StepFourScreensTest, AHostThatEndsTheViewOrModuleInsideAnEventGetsNothingAfterIt) {
    // One press, the event inside which the host ends, and how much the host ends.
    struct Case {
        const char* event;
        OnDismiss ends;
        std::function<void()> press;
        // The events the host receives from the press on, in order.
        QStringList sent;
    };
    // Sends form 4.2 without a card straight through the model.
    const auto submitServices = [this] {
        ASSERT_TRUE(loadFourPointTwo());
        fillServicesWithoutACard();
        model().submitFourPointTwo(page());
    };
    // Builds a press that opens the terms dialog and clicks the button the selector returns.
    const auto onTerms = [this](std::function<QWidget*(const EKycStepFourConfirm&)> button) {
        return [this, button] {
            EKycStepFourConfirm* terms = openTerms();
            ASSERT_NE(terms, nullptr);
            click(button(*terms));
        };
    };
    // Builds a press that opens a form route and clicks its back control, found by object name.
    const auto backFrom = [this](const QString& route, const QString& backControl) {
        return [this, route, backControl] {
            NavigatorHelper::pushNamed(page(), route);
            ASSERT_TRUE(waitForTop(route));
            auto* control = top()->findChild<QWidget*>(backControl);
            ASSERT_NE(control, nullptr);
            QTest::mouseClick(control, Qt::LeftButton);
        };
    };
    // Opens form 4.1, waits for its data, moves the purpose list one row down by key, and submits.
    const auto confirmInformation = [this] {
        NavigatorHelper::pushNamed(page(), QStringLiteral("/step_four_point_one"));
        ASSERT_TRUE(waitForTop("/step_four_point_one"));
        ASSERT_TRUE(waitFor([&] { return model().isLoadedFourPointOne(); }));
        test_support::settle();
        auto* form = topAs<EKycStepFourPointOne>();
        ASSERT_NE(form, nullptr);
        QComboBox* purpose = form->purposeDropDown()->comboBox();
        purpose->setFocus();
        QTest::keyClick(purpose, Qt::Key_Down);
        test_support::settle();
        click(form->submitButton());
    };
    // Ending only the view still lets the services event's follow-up go out. Ending the module
    // stops every event after the one being handled.
    const Case cases[] = {
        // The form's answer pushes no services screen for a view that has gone.
        {"REGISTER_eKYC_INFORMATION_CONFIRM",
         OnDismiss::deletesTheView,
         confirmInformation,
         {"REGISTER_eKYC_INFORMATION_CONFIRM"}},
        {"REGISTER_eKYC_INFORMATION_CONFIRM",
         OnDismiss::deletesTheModule,
         confirmInformation,
         {"REGISTER_eKYC_INFORMATION_CONFIRM"}},
        {"REGISTER_eKYC_VAS",
         OnDismiss::deletesTheView,
         submitServices,
         {"REGISTER_eKYC_VAS", "REGISTER_eKYC_VAS_INSIDER"}},
        // A module that has gone sends the host nothing more.
        {"REGISTER_eKYC_VAS", OnDismiss::deletesTheModule, submitServices, {"REGISTER_eKYC_VAS"}},
        {"REGISTER_eKYC_TNC_SUCCESS",
         OnDismiss::deletesTheModule,
         onTerms([](const EKycStepFourConfirm& terms) { return terms.confirmButton(); }),
         {"REGISTER_eKYC_VAS", "REGISTER_eKYC_VAS_INSIDER", "REGISTER_eKYC_TNC_SUCCESS"}},
        {"REGISTER_eKYC_TNC_BACK",
         OnDismiss::deletesTheModule,
         onTerms([](const EKycStepFourConfirm& terms) { return terms.cancelButton(); }),
         {"REGISTER_eKYC_VAS", "REGISTER_eKYC_VAS_INSIDER", "REGISTER_eKYC_TNC_BACK"}},
        {"REGISTER_eKYC_SUCCESS_ALL",
         OnDismiss::deletesTheModule,
         [this] { model().logEventEkycSuccess(page(), "0987654321", "tx42"); },
         {"REGISTER_eKYC_SUCCESS_ALL"}},
        {"REGISTER_eKYC_INFORMATION_BACK",
         OnDismiss::deletesTheModule,
         backFrom(QStringLiteral("/step_four_point_one"), QStringLiteral("ekyc_step_back")),
         {"REGISTER_eKYC_INFORMATION_BACK"}},
        {"REGISTER_eKYC_VAS_BACK",
         OnDismiss::deletesTheModule,
         backFrom(QStringLiteral("/step_four_point_two"),
                  QStringLiteral("ekyc_step_four_point_two_back")),
         {"REGISTER_eKYC_VAS_BACK"}},
    };
    // The first case uses the state SetUp built. Each later case rebuilds it: it drops the module,
    // runs its deferred deletions, and resets the sandbox, config, data and navigator before
    // reaching step four again.
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.event) +
                     (c.ends == OnDismiss::deletesTheView ? " view" : " module"));
        if (!first) {
            module.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_TRUE(sandbox->reset());
            AppConfig::instance().resetForTests();
            AppData::instance().clear();
            NavigatorHelper::resetForTests();
            reachStepFour();
        }
        first = false;
        const QStringList sent =
            pressWhileTheHostEndsInside(QString::fromLatin1(c.event), c.ends, c.press);
        ASSERT_TRUE(hostEnded);
        EXPECT_EQ(sent.join(' ').toStdString(), c.sent.join(' ').toStdString());
        // The module is gone exactly when the host deleted it.
        EXPECT_EQ(module == nullptr, c.ends == OnDismiss::deletesTheModule);
        // No route may be recorded after the moment the host ended.
        EXPECT_EQ(NavigatorHelper::routingHistory().join(QLatin1Char(' ')).toStdString(),
                  historyWhenHostEnded.join(QLatin1Char(' ')).toStdString());
        // For the services event, form 4.2's request must not be sent after the host ended. Other
        // cases do not constrain it.
        EXPECT_TRUE(sandbox->requests(kSubmit42Path).isEmpty() ||
                    std::string(c.event) != "REGISTER_eKYC_VAS");
        // The final password is never requested, even when the host ends inside the terms success
        // event.
        EXPECT_TRUE(sandbox->requests(kFinalOtpPath).isEmpty());
        if (module) {
            // A surviving module must not be left in a loading state.
            EXPECT_FALSE(model().isLoading());
        }
    }
}

// --- Completion page -----------------------------------------------------------------------------

TEST_F(StepFourScreensTest, CompletionShowsTheAccountAndHandsTheRecordToTheHost) {
    ASSERT_TRUE(sandbox->setFault(kFinalConfirmPath, SandboxFault::answer(200, kFinishAnswer)));
    EKycSuccess* success = reachCompletion();
    ASSERT_NE(success, nullptr) << topName().toStdString();
    // With no referrer, the plain success event goes out once.
    ASSERT_TRUE(waitFor([&] { return eventsNamed("REGISTER_eKYC_SUCCESS") == 1; }));
    shoot("success_");
    // The name's marks (the tilde over Ễ) are whole on a small phone and a common one.
    for (const QSize phone : {QSize(320, 568), QSize(390, 844)}) {
        module->view()->resize(phone);
        test_support::settle();
        // inkCut lists glyphs cut by their bounds; an empty list means none are clipped at either
        // size.
        EXPECT_EQ(test_support::inkCut(success).join('\n').toStdString(), "") << phone.width();
    }
    // Besides the record's values, the page shows a transaction limit and "not registered" for the
    // card. The answer carries neither.
    for (const char* text : {"Đăng ký thành công", "NGUYỄN \"AN\"", "0987654321", "150000 VND",
                             "97040987654321", "22/12/2026", "annguyen88", "100.000.000 VND/Tháng",
                             "Không đăng ký", "Chi nhánh Hoàn Kiếm"}) {
        EXPECT_TRUE(test_support::showsText(success, QString::fromUtf8(text))) << text;
    }
    // No card: no delivery address.
    EXPECT_FALSE(test_support::showsText(success, "12 Lý Thái Tổ"));
    // account_type is "phonenumber" because the account number has ten digits starting with 0.
    // transactionid comes from accountNumberTransactionId.
    EXPECT_EQ(
        eventPairs("REGISTER_eKYC_SUCCESS_ALL").value(0),
        (QList<std::pair<QString, QString>>{
            {"cus_type", "yes"}, {"account_type", "phonenumber"}, {"transactionid", "tx77"}}));
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_SUCCESS_TEST"), 0);

    // Each press sends again, so two presses make two calls.
    click(success->finishButton());
    click(success->finishButton());
    const auto calls = bridge.callsOn("success");
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.method, "success");
        ASSERT_TRUE(call.argument.isMap());
        // The argument is a map with the single key "data". Its text is the whole answer with the
        // inner record re-serialised as a string, so the quotes in the name are escaped at both
        // levels.
        ASSERT_EQ(call.argument.toMap().size(), 1u);
        EXPECT_EQ(call.argument.toMap().front().first, "data");
        EXPECT_EQ(call.argument.toMap().front().second.toText().toUtf8(), kExpectedSuccessData);
    }
    // A host that answers with an error changes nothing on the page.
    bridge.answerNext("success", platform::HostAnswer::error("FAILED", "no handler"));
    QApplication::processEvents();
    EXPECT_EQ(top(), success);

    // The system back action stays on the page.
    EXPECT_TRUE(Navigator::primary()->handleBack());
    EXPECT_EQ(top(), success);
}

TEST_F(StepFourScreensTest, ASparseRecordShowsOnlyTheRowsItHas) {
    // Members the service left out read as empty texts, in the page and in the message.
    ASSERT_TRUE(sandbox->setFault(
        kFinalConfirmPath,
        SandboxFault::answer(200, R"({"status":"SUCCESS","code":"LEAD-00","message":"ok",)"
                                  R"("path":"/p","data":{"accountNumber":"1900334466",)"
                                  R"("addressReceiveCard":"12 Lý Thái Tổ"}})")));
    EKycSuccess* success = reachCompletion();
    ASSERT_NE(success, nullptr) << topName().toStdString();
    // Name, account number, limit and card rows appear even though the name is missing. The fee,
    // fee account, prepayment, user name, branch and delivery rows do not, and the delivery
    // address stays hidden despite being present.
    for (const char* shown : {"Họ và tên", "Số tài khoản", "1900334466", "Hạn mức giao dịch",
                              "Thẻ đăng ký", "Không đăng ký"}) {
        EXPECT_TRUE(test_support::showsText(success, QString::fromUtf8(shown))) << shown;
    }
    for (const char* hidden :
         {"Phí mở tài khoản", "Số tài khoản thu phí", "Giao dịch cần thanh toán trước ",
          "Tên đăng nhập OrvaneLuma", "Địa chỉ nhận thẻ", "Chi nhánh giao dịch", "12 Lý Thái Tổ"}) {
        EXPECT_FALSE(test_support::showsText(success, QString::fromUtf8(hidden))) << hidden;
    }
    click(success->finishButton());
    const auto calls = bridge.callsOn("success");
    ASSERT_EQ(calls.size(), 1u);
    const QJsonObject outer =
        QJsonDocument::fromJson(calls.front().argument.toMap().front().second.toText().toUtf8())
            .object();
    // A missing top-level member is sent as an empty text.
    EXPECT_EQ(outer.value("requestId"), "");
    const QJsonObject inner =
        QJsonDocument::fromJson(outer.value("data").toString().toUtf8()).object();
    // The inner record keeps all 21 members of the full record, with missing ones as empty texts.
    EXPECT_EQ(inner.size(), 21);
    EXPECT_EQ(inner.value("accountNumber"), "1900334466");
    EXPECT_EQ(inner.value("fullName"), "");
}

TEST_F(StepFourScreensTest, CompletionEventsTellTheReferrerFound) {
    // Before confirming, the referrer code is set and its name looked up, and the wait lasts until
    // a name arrives.
    EKycSuccess* success = reachCompletion([&] {
        model().setDaoNumber("67890");
        model().getDAO(page());
        waitFor([&] { return !model().daoName().isEmpty(); });
    });
    ASSERT_NE(success, nullptr) << topName().toStdString();
    ASSERT_TRUE(waitFor([&] { return eventsNamed("REGISTER_eKYC_SUCCESS_TEST") == 1; }));
    // With a real referrer, the test-named event replaces the plain success event.
    EXPECT_EQ(eventsNamed("REGISTER_eKYC_SUCCESS"), 0);
    const auto referred = eventPairs("REGISTER_eKYC_SUCCESS_TEST").value(0);
    // Six pairs: the fourth carries the code and the sixth the name the lookup returned.
    ASSERT_EQ(referred.size(), 6);
    EXPECT_EQ(referred.at(3), (std::pair<QString, QString>{"test_daoNumber", "67890"}));
    EXPECT_EQ(referred.at(5), (std::pair<QString, QString>{"test_daoName", "Lê Văn Cường"}));
}

TEST_F(StepFourScreensTest, TutorialLinkOpensThroughTheOpener) {
    ASSERT_TRUE(sandbox->setFault(kFinalConfirmPath, SandboxFault::answer(200, kFinishAnswer)));
    EKycSuccess* success = reachCompletion();
    ASSERT_NE(success, nullptr);
    ASSERT_TRUE(waitFor([&] { return success->isLoaded(); }));
    // A relative link is resolved against the sandbox's base address before it goes to the opener.
    tapLink(success->noteText(), "tutorial");
    EXPECT_EQ(urlOpener.opened(), std::vector<QUrl>{QUrl(sandbox->baseUrl() + "tutorial")});
    urlOpener.setCanOpen(false);
    // When the link cannot open, a toast appears and nothing more is recorded.
    tapLink(success->noteText(), "tutorial");
    EXPECT_EQ(toastText(), "Lỗi không tìm thấy Đường dẫn");
    EXPECT_EQ(urlOpener.opened().size(), 1u);
}

// Reaching the completion page with no confirmation record shows the no-record message. It offers
// no finish button, calls nothing on the host, sends no events and fetches no 4.1 lead.
TEST_F(StepFourScreensTest, CompletionWithoutRecordSaysSoAndSendsNothing) {
    bridge.clearCalls();
    NavigatorHelper::pushNamed(page(), "/success_page");
    ASSERT_TRUE(waitForTop("/success_page"));
    auto* success = topAs<EKycSuccess>();
    ASSERT_NE(success, nullptr);
    test_support::settle();
    shoot("success_no_record_");
    EXPECT_TRUE(test_support::showsText(success, EKycSuccess::kNoRecordMessage));
    EXPECT_EQ(success->finishButton(), nullptr);
    EXPECT_TRUE(bridge.callsOn("success").empty());
    EXPECT_TRUE(bridge.callsOn("event").empty());
    EXPECT_TRUE(sandbox->requests(kLead41Path).isEmpty());
    EXPECT_TRUE(Navigator::primary()->handleBack());
    EXPECT_EQ(top(), success);
}

}  // namespace
}  // namespace onboarding::testing
