// The contract page against the sandbox over verified HTTPS: the session's contract loads (its
// token never in the log), "Đồng ý" goes back with the history as it was, a page that cannot be
// loaded says so and loads on a retry, the view and every frame of the page keep to the
// contract's own origin, and only what the customer taps leaves the view (real clicks on the
// view's surface; what the page's scripts try is dropped and logged).
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QTest>
#include <QWebEnginePage>

#include "apis/api_helper.h"
#include "app/navigator.h"
#include "components/ekyc_button_action.h"
#include "components/trusted_web_view.h"
#include "helpers/navigator_helper.h"
#include "step_four/ekyc_contract.h"
#include "step_four/tests/step_four_fixture.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

using test_support::SandboxFault;

const QString kContractTitle = QStringLiteral("Hợp đồng mở tài khoản");

class ContractTest : public StepFourTest {
protected:
    void SetUp() override {
        StepFourTest::SetUp();
        reachStepFour();
    }

    EKycContract* openContract() {
        NavigatorHelper::pushNamed(page(), QStringLiteral("/ekyc_contract"));
        if (!waitForTop(QStringLiteral("/ekyc_contract"))) {
            return nullptr;
        }
        return topAs<EKycContract>();
    }

    bool waitForPage(EKycContract* contract, EKycContract::PageState state) {
        return waitFor([&] { return contract->pageState() == state; }, 20000);
    }

    // What a script of the contract page gives back.
    QVariant evaluate(EKycContract* contract, const QString& script) {
        std::optional<QVariant> result;
        contract->webView()->page()->runJavaScript(
            script, [&result](const QVariant& value) { result = value; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 20000));
        return result.value_or(QVariant());
    }

    // A contract page of the test's own around that body.
    static SandboxFault contractPage(const QString& body) {
        return SandboxFault::answer(
            200,
            (QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") +
             kContractTitle + QStringLiteral("</title></head><body style=\"margin:0\">") + body +
             QStringLiteral("</body></html>"))
                .toUtf8(),
            "text/html; charset=utf-8");
    }

    // A real click on the page's element of that id.
    void clickLink(EKycContract* contract, const QString& id) {
        clickAtCentre(contract, QStringLiteral("(() => {"
                                               "  const box = document.getElementById('%1')"
                                               "      .getBoundingClientRect();"
                                               "  return [box.left + box.width / 2,"
                                               "          box.top + box.height / 2];"
                                               "})()")
                                    .arg(id));
    }

    // A real click on the link of that id inside the frame "frame".
    void clickLinkInFrame(EKycContract* contract, const QString& id) {
        clickAtCentre(contract,
                      QStringLiteral("(() => {"
                                     "  const frame = document.getElementById('frame');"
                                     "  const box = frame.getBoundingClientRect();"
                                     "  const link = frame.contentDocument"
                                     "      .getElementById('%1').getBoundingClientRect();"
                                     "  return [box.left + frame.clientLeft + link.left"
                                     "          + link.width / 2,"
                                     "          box.top + frame.clientTop + link.top"
                                     "          + link.height / 2];"
                                     "})()")
                          .arg(id));
    }

    // A real click at the point of the page that the script gives as [x, y].
    void clickAtCentre(EKycContract* contract, const QString& centreScript) {
        const QVariantList centre = evaluate(contract, centreScript).toList();
        ASSERT_EQ(centre.size(), 2);
        QWidget* surface = contract->webView()->focusProxy();
        ASSERT_NE(surface, nullptr);
        QTest::mouseClick(surface, Qt::LeftButton, {},
                          QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble())));
    }
};

TEST_F(ContractTest, LoadsTheSessionsContractAndGoesBack) {
    const QStringList history = NavigatorHelper::routingHistory();
    EKycContract* contract = openContract();
    ASSERT_NE(contract, nullptr);
    ASSERT_TRUE(waitForPage(contract, EKycContract::PageState::loaded));
    ASSERT_TRUE(waitFor([&] { return contract->webView()->title() == kContractTitle; }));
    for (int width : {390, 320}) {
        module->view()->resize(width, 844);
        QApplication::processEvents();
        test_support::saveScreenshot(module->view(), "contract_" + QString::number(width));
    }
    const QString token = ApiHelper().getJWT();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_FALSE(log.text().contains(token));
    EXPECT_EQ(sandbox->requests("contract").size(), 1);

    click(contract->agreeButton());
    ASSERT_TRUE(waitFor([&] { return top() == page(); }));
    EXPECT_EQ(NavigatorHelper::routingHistory(), history);

    // Every opening loads the page afresh; the system back action closes it as "Đồng ý" does.
    contract = openContract();
    ASSERT_NE(contract, nullptr);
    ASSERT_TRUE(waitForPage(contract, EKycContract::PageState::loaded));
    EXPECT_EQ(sandbox->requests("contract").size(), 2);
    EXPECT_TRUE(Navigator::primary()->handleBack());
    ASSERT_TRUE(waitFor([&] { return top() == page(); }));
    EXPECT_EQ(NavigatorHelper::routingHistory(), history);
}

TEST_F(ContractTest, APageThatCannotLoadSaysSoAndRetries) {
    ASSERT_TRUE(sandbox->setFault("contract", SandboxFault::drop()));
    EKycContract* contract = openContract();
    ASSERT_NE(contract, nullptr);
    ASSERT_TRUE(waitForPage(contract, EKycContract::PageState::failed));
    EXPECT_TRUE(test_support::showsText(contract, EKycContract::kFailedMessage));
    test_support::saveScreenshot(module->view(), "contract_failed");
    ASSERT_TRUE(sandbox->clearFaults());
    click(contract->retryButton());
    ASSERT_TRUE(waitForPage(contract, EKycContract::PageState::loaded));
    EXPECT_TRUE(waitFor([&] { return contract->webView()->title() == kContractTitle; }));
}

TEST_F(ContractTest, OnlyWhatTheCustomerTapsLeavesTheView) {
    ASSERT_TRUE(sandbox->setFault(
        "contract",
        contractPage("<a id=\"out\" href=\"https://www.bank.example/promotions\""
                     " style=\"display:block;height:40px\">out</a>"
                     "<a id=\"window\" href=\"https://www.bank.example/news\""
                     " target=\"_blank\" style=\"display:block;height:40px\">news</a>")));
    EKycContract* contract = openContract();
    ASSERT_NE(contract, nullptr);
    ASSERT_TRUE(waitForPage(contract, EKycContract::PageState::loaded));

    // What the page tries by itself: a window, then a navigation elsewhere.
    EXPECT_TRUE(
        evaluate(contract, "window.open('https://www.bank.example/opened') === null").toBool());
    const QString dropped = QStringLiteral(
        "Contract page: a navigation elsewhere that is not a tapped link "
        "(https://www.bank.example) "
        "was dropped");
    contract->webView()->page()->runJavaScript(
        QStringLiteral("location.href = 'https://www.bank.example/moved?phone=0912345678';"));
    ASSERT_TRUE(waitFor([&] { return log.contains(dropped); }, 20000)) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains("0912345678"));
    EXPECT_TRUE(urlOpener.opened().empty());
    EXPECT_EQ(contract->webView()->title(), kContractTitle);

    // What the customer taps opens outside, a link that asks for a window of its own too.
    clickLink(contract, "out");
    ASSERT_TRUE(waitFor([&] { return urlOpener.opened().size() == 1; }, 20000));
    clickLink(contract, "window");
    ASSERT_TRUE(waitFor([&] { return urlOpener.opened().size() == 2; }, 20000));
    EXPECT_EQ(urlOpener.opened(), (std::vector<QUrl>{QUrl("https://www.bank.example/promotions"),
                                                     QUrl("https://www.bank.example/news")}));
    EXPECT_EQ(contract->webView()->title(), kContractTitle);

    // A page of the same origin opens in the view.
    contract->webView()->page()->runJavaScript(
        QStringLiteral("location.href = '%1tutorial';").arg(sandbox->baseUrl()));
    EXPECT_TRUE(
        waitFor([&] { return contract->webView()->title() == "Hướng dẫn sử dụng"; }, 20000));
    EXPECT_EQ(urlOpener.opened().size(), 2u);
}

}  // namespace
}  // namespace onboarding::testing

namespace onboarding::testing {
namespace {

TEST_F(ContractTest, FramesOfThePageKeepToTheContractsOrigin) {
    const auto page = &ContractTest::contractPage;
    // A frame of the page's own, and one that another site would fill.
    ASSERT_TRUE(sandbox->setFault(
        "contract",
        page("<iframe id=\"frame\" src=\"contract_frame\" width=\"300\" height=\"200\"></iframe>"
             "<iframe id=\"advert\" src=\"https://www.bank.example/advert\"></iframe>")));
    ASSERT_TRUE(sandbox->setFault(
        "contract_frame",
        page("<p><a id=\"out\" href=\"https://www.bank.example/promotions\">out</a></p>"
             "<p><a id=\"in\" href=\"contract_terms\">in</a></p>")));
    ASSERT_TRUE(sandbox->setFault("contract_terms", page("<p id=\"terms\">terms</p>")));

    EKycContract* contract = openContract();
    ASSERT_NE(contract, nullptr);
    ASSERT_TRUE(waitForPage(contract, EKycContract::PageState::loaded));
    const QString frameDocument =
        QStringLiteral("document.getElementById('frame').contentWindow.location.pathname");
    ASSERT_TRUE(waitFor(
        [&] { return evaluate(contract, frameDocument).toString().endsWith("/contract_frame"); },
        20000));
    // The other site's frame is left empty, and nothing opens for it.
    EXPECT_EQ(evaluate(contract, "document.getElementById('advert').contentWindow.location.href")
                  .toString(),
              "about:blank");
    EXPECT_TRUE(urlOpener.opened().empty());

    // A link of the frame that leaves the origin opens outside; the frame keeps its document.
    clickLinkInFrame(contract, "out");
    ASSERT_TRUE(waitFor([&] { return !urlOpener.opened().empty(); }, 20000));
    EXPECT_EQ(urlOpener.opened(), std::vector<QUrl>{QUrl("https://www.bank.example/promotions")});
    EXPECT_TRUE(evaluate(contract, frameDocument).toString().endsWith("/contract_frame"));

    // A link on the origin opens in the frame.
    clickLinkInFrame(contract, "in");
    EXPECT_TRUE(waitFor(
        [&] { return evaluate(contract, frameDocument).toString().endsWith("/contract_terms"); },
        20000));
    EXPECT_EQ(urlOpener.opened().size(), 1u);
    EXPECT_EQ(contract->webView()->title(), kContractTitle);
}

}  // namespace
}  // namespace onboarding::testing
