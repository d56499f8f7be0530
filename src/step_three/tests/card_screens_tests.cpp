// The card screens of step three on screen: the introduction, the front and back capture pages
// on the simulated camera and the review pages, driven by real clicks against the sandbox.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <algorithm>
#include <vector>

#include "components/ekyc_button_action.h"
#include "components/ekyc_label_info.h"
#include "components/ekyc_step_indicator.h"
#include "helpers/deployment_settings.h"
#include "helpers/navigator_helper.h"
#include "step_three/card_review_page.h"
#include "step_three/ekyc_step_three.h"
#include "step_three/linked_paragraph.h"
#include "step_three/tests/card_flow_fixture.h"
#include "test_support/layout_check.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

using test_support::SandboxFault;

// The labels and values of a review page's box, in order.
QStringList reviewFields(QWidget* page) {
    // Pairs come in findChildren order, which follows the object tree, so the list keeps the order
    // in which the page created them.
    QStringList shown;
    for (EKycLabelInfo* pair : page->findChildren<EKycLabelInfo*>()) {
        // Each entry is the label, a colon and a space, then the value, so an empty value leaves
        // an entry such as "Họ và tên: ".
        shown << pair->labelText()->text() + QStringLiteral(": ") + pair->valueText()->text();
    }
    return shown;
}

// The space between each divider of a review page's box and the next one, top to bottom.
std::vector<int> dividerGaps(QWidget* page) {
    std::vector<int> tops;
    for (const QWidget* line :
         page->findChildren<QWidget*>(QStringLiteral("ekyc_review_divider"))) {
        // Maps each divider's top-left corner into page coordinates, so dividers inside different
        // containers compare on one scale; they are sorted below because findChildren gives tree
        // order, not top-to-bottom order.
        tops.push_back(line->mapTo(page, QPoint(0, 0)).y());
    }
    std::sort(tops.begin(), tops.end());
    std::vector<int> gaps;
    for (std::size_t i = 1; i < tops.size(); ++i) {
        // Subtracts the divider's own height, taken as one pixel: tops at 100 and 117 give a gap
        // of 16. Fewer than two dividers give no gaps.
        gaps.push_back(tops[i] - tops[i - 1] - 1);
    }
    return gaps;
}

// Tests of the /step_three introduction page; it adds nothing to CardFlowTest.
class IntroductionScreen : public CardFlowTest {};

TEST_F(IntroductionScreen, StartOpensTheFrontCaptureAndIsRecorded) {
    start(QStringLiteral("/step_three"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    auto* screen = topAs<EKycStepThree>();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(test_support::showsText(
        screen, QStringLiteral("Để thông tin nhận diện được chính xác bạn vui lòng đảm bảo")));
    // The terms paragraph must end with the link text directly after "bao gồm".
    EXPECT_TRUE(screen->termsParagraph()->plainText().endsWith(QStringLiteral("bao gồm") +
                                                               EKycStepThree::kTermsLink));
    screenshots(QStringLiteral("step_three"));
    click(screen->startButton());
    // Start must both show the front capture page and record its route in the navigator.
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera")));
    EXPECT_TRUE(NavigatorHelper::contains(QStringLiteral("/step_three_front_camera")));
}

TEST_F(IntroductionScreen, BackPopsToStepTwoWhenRecordedElseReplacesByIt) {
    start(QStringLiteral("/step_three"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    // Opened straight by the config call, /step_three has no /step_two beneath it, so back
    // replaces it and /step_two is left as the only route.
    click(topAs<EKycStepThree>()->stepIndicator()->findChild<QPushButton*>(
        QStringLiteral("ekyc_step_back")));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_two")));
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("/step_two")});

    // Now /step_three lies over /step_two, so the same press pops it; /step_three is gone from the
    // navigator and /step_two is again the only route.
    NavigatorHelper::pushNamed(top(), QStringLiteral("/step_three"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    click(topAs<EKycStepThree>()->stepIndicator()->findChild<QPushButton*>(
        QStringLiteral("ekyc_step_back")));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_two")));
    EXPECT_FALSE(NavigatorHelper::contains(QStringLiteral("/step_three")));
    EXPECT_EQ(routeNames(), QStringList{QStringLiteral("/step_two")});
}

// A point of the paragraph that lies on its link.
QPoint linkPoint(LinkedParagraph* paragraph) {
    // Scans a grid every 6 pixels across and 4 down, row by row, and returns the first point whose
    // anchor is not empty.
    for (int y = 0; y < paragraph->height(); y += 4) {
        for (int x = 0; x < paragraph->width(); x += 6) {
            if (!paragraph->anchorAt({x, y}).isEmpty()) {
                return {x, y};
            }
        }
    }
    // No grid point lies on a link; the caller asserts against this value.
    return {-1, -1};
}

TEST_F(IntroductionScreen, TheTermsLinkOpensTheGeneralTermsOrSaysItCannot) {
    start(QStringLiteral("/step_three"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    LinkedParagraph* terms = topAs<EKycStepThree>()->termsParagraph();
    // The box scrolls by itself; the link lies at the end of its third paragraph.
    for (QWidget* up = terms->parentWidget(); up; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            // Scrolls the area until the paragraph is in view, so the found point can be clicked.
            scroll->ensureWidgetVisible(terms, 0, 0);
            break;
        }
    }
    // Lets the scroll and relayout take effect before anchors are searched.
    QApplication::processEvents();
    const QPoint onLink = linkPoint(terms);
    ASSERT_NE(onLink, QPoint(-1, -1));
    QTest::mouseClick(terms, Qt::LeftButton, {}, onLink);
    // urlOpener records each URL it opens: one click must open exactly the deployment's general
    // terms URL and show no toast.
    ASSERT_EQ(urlOpener.opened().size(), 1u);
    EXPECT_EQ(urlOpener.opened()[0], QUrl(DeploymentSettings::current().generalTermsUrl));
    EXPECT_TRUE(toastText().isEmpty());

    // With the opener refusing, the same click must open nothing more, show the not-found toast
    // and stay on /step_three.
    urlOpener.setCanOpen(false);
    QTest::mouseClick(terms, Qt::LeftButton, {}, onLink);
    EXPECT_EQ(urlOpener.opened().size(), 1u);
    EXPECT_EQ(toastText(), QStringLiteral("Lỗi không tìm thấy trang web"));
    EXPECT_EQ(topName(), QStringLiteral("/step_three"));
    // A press beside the link opens nothing.
    QTest::mouseClick(terms, Qt::LeftButton, {}, QPoint(2, 2));
    // asked counts every request to the opener, refused ones included: the two link clicks give 2,
    // and the press at (2, 2) adds none.
    EXPECT_EQ(urlOpener.asked().size(), 2u);
}

class ReviewScreens : public CardFlowTest {
protected:
    // Each review test begins on /step_three, signed in before any upload.
    void SetUp() override {
        CardFlowTest::SetUp();
        start(QStringLiteral("/step_three"));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
        signIn();
    }
    // An accepted upload of that side from the page on top, as a capture page makes it.
    void acceptedUpload(bool front, const QByteArray& answer = {}) {
        // Without an answer the sandbox gives its own reply; with one, that side's path returns it
        // with status 200 for one request only.
        if (!answer.isEmpty()) {
            sandbox->setFault(
                front ? EKycStepThreeNotifier::kFrontPath : EKycStepThreeNotifier::kBackPath,
                SandboxFault::answer(200, answer).once());
        }
        const QImage card =
            picture(front ? QStringLiteral("card-front.png") : QStringLiteral("card-back.png"));
        // The wait below needs a new page on top, not only the review's name, since an upload from
        // a review of the same side must still push a fresh review.
        QWidget* before = top();
        if (front) {
            model().uploadImageFront(top(), card, {});
        } else {
            model().uploadImageBack(top(), card, {});
        }
        const QString review = front ? QStringLiteral("/step_three_front_camera_review")
                                     : QStringLiteral("/step_three_back_camera_review");
        ASSERT_TRUE(waitFor([&] { return top() != before && topName() == review; }));
    }
};

TEST_F(ReviewScreens, FrontShowsWhatTheServiceReadAndContinuesToTheBack) {
    acceptedUpload(true);
    auto* page = topAs<CardReviewPage>();
    ASSERT_NE(page, nullptr);
    // The expected values come from the stored front answer, so the check holds whatever the
    // sandbox reads from the demo card.
    const auto& read = model().captureFrontResponseModel()->data;
    EXPECT_EQ(reviewFields(page), (QStringList{QStringLiteral("Họ và tên: ") + read.name,
                                               QStringLiteral("Số CMND/ CCCD: ") + read.pid,
                                               QStringLiteral("Ngày sinh: ") + read.dob}));
    EXPECT_FALSE(page->shownPicture().isNull());
    EXPECT_TRUE(
        test_support::showsText(page, QStringLiteral("Xác nhận thông tin mặt trước CMND/ CCCD")));
    screenshots(QStringLiteral("step_three_front_camera_review"));
    // Continue records one REGISTER_eKYC_OCR_CMND_F event and opens the back capture.
    click(page->continueButton());
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_OCR_CMND_F")), 1);
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera")));
}

TEST_F(ReviewScreens, FrontWithoutANameShowsTheLabelOverAnEmptyLine) {
    // The answer has no name, so the name row keeps its label with nothing after it.
    acceptedUpload(true, R"({"status":"SUCCESS","data":{"pid":"001","dob":"01/02/1990"}})");
    EXPECT_EQ(reviewFields(top()),
              (QStringList{QStringLiteral("Họ và tên: "), QStringLiteral("Số CMND/ CCCD: 001"),
                           QStringLiteral("Ngày sinh: 01/02/1990")}));
}

TEST_F(ReviewScreens, BackShowsTheExpiryRowUnlessTheCardIsExactlyOldBack) {
    // Only the front answer carries doe, so the expiry value in each back review comes from it.
    acceptedUpload(true, R"({"status":"SUCCESS","data":{"doe":"31/12/2035"}})");
    // Each type with whether the expiry row shows: only the exact lower-case old_back hides it,
    // while upper case and an empty type keep it.
    const std::pair<const char*, bool> cases[] = {
        {"CCCD", true}, {"old_back", false}, {"OLD_BACK", true}, {"", true}};
    for (const auto& [type, expiry] : cases) {
        SCOPED_TRACE(type);
        // Each back upload starts from the page on top, which after the first case is the previous
        // back review.
        acceptedUpload(false, QStringLiteral(R"({"status":"SUCCESS","data":{"issueDate":"01/01/)"
                                             R"(2021","issueLoc":"Cục Cảnh sát","type":"%1"}})")
                                  .arg(QLatin1String(type))
                                  .toUtf8());
        QStringList expected{QStringLiteral("Ngày cấp: 01/01/2021")};
        if (expiry) {
            expected << QStringLiteral("Ngày hết hạn: 31/12/2035");
        }
        expected << QStringLiteral("Nơi cấp: Cục Cảnh sát");
        EXPECT_EQ(reviewFields(top()), expected);
        // Without the row, both of its dividers stay, one gap of 16 apart.
        const std::vector<int> gaps = dividerGaps(top());
        ASSERT_EQ(gaps.size(), 1u);
        if (expiry) {
            // With the row shown, the gap between the dividers holds it, so it is wider than 32.
            EXPECT_GT(gaps[0], 32);
        } else {
            EXPECT_EQ(gaps[0], 16);
        }
        if (QString::fromLatin1(type) == QLatin1String("CCCD")) {
            screenshots(QStringLiteral("step_three_back_camera_review"));
        }
    }
    // Continue on the last back review records one REGISTER_eKYC_OCR_CMND_B event and opens the
    // liveness instruction.
    click(topAs<CardReviewPage>()->continueButton());
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_OCR_CMND_B")), 1);
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_liveeness_instruction")));
}

// On a small phone and a common one, every label shows its whole text, the marks over the
// capitals of the sandbox's readings included (the tilde over Ễ of the name; the hooks and marks
// of Ở, Ả, Ề, Ã in the place of issue, which runs over three lines at 320), and the buttons stand
// inside the window without scrolling, whether the page was built on that phone or the window
// changed under it.
TEST_F(ReviewScreens, BothReviewsFitWholeOnSmallAndCommonPhones) {
    for (const bool front : {true, false}) {
        // Built on the small phone, as such a phone builds it.
        module->view()->resize(320, 568);
        test_support::settle();
        // The first round uploads from /step_three; the second from the front review it left,
        // after the window is set back to 320 by 568.
        acceptedUpload(front);
        EXPECT_TRUE(test_support::showsText(
            top(), front ? QStringLiteral("NGUYỄN VĂN AN")
                         : QStringLiteral("CỤC TRƯỞNG CỤC CẢNH SÁT QUẢN LÝ HÀNH CHÍNH VỀ TRẬT "
                                          "TỰ XÃ HỘI")));
        // Sizes only grow: the page is checked at the size it was built on, then while the window
        // widens and lengthens under it.
        for (const QSize size : {QSize(320, 568), QSize(320, 640), QSize(390, 844)}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2 x %3")
                             .arg(topName())
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            module->view()->resize(size);
            test_support::settle();
            // layoutFaults lists each fault it finds in the view; comparing the joined list with
            // an empty string prints them all when the check fails.
            EXPECT_EQ(
                test_support::layoutFaults(module->view()).join(QLatin1Char('\n')).toStdString(),
                "");
            // The whole page within the window, its margin below the buttons included.
            auto* scroll = top()->findChild<QScrollArea*>();
            ASSERT_TRUE(scroll && scroll->widget());
            EXPECT_LE(scroll->widget()->height(), scroll->viewport()->height());
            // Named after the route without its slash, so /step_three_front_camera_review at 320
            // by 568 is saved as step_three_front_camera_review_320x568.
            test_support::saveScreenshot(module->view(), QStringLiteral("%1_%2x%3")
                                                             .arg(topName().mid(1))
                                                             .arg(size.width())
                                                             .arg(size.height()));
        }
        module->view()->resize(test_support::kPhoneSize);
    }
}

TEST_F(ReviewScreens, RetakeFromEachReviewReturnsToItsCaptureWithTheWindowCleared) {
    acceptedUpload(true);
    model().setCapturedFrontImage(plainPicture(Qt::blue));  // as if a picture were still shown
    click(topAs<CardReviewPage>()->retakeButton());
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_OCR_CMND_F_RETRY")), 1);
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_front_camera")));
    // Retake clears the captured flag but keeps the front review picture.
    EXPECT_FALSE(model().isCapturedFrontImage());
    EXPECT_FALSE(model().frontReviewImage().isNull());
    // The review route is gone from the stack, not merely covered by the capture page.
    EXPECT_FALSE(routeNames().contains(QStringLiteral("/step_three_front_camera_review")));

    acceptedUpload(false);
    click(topAs<CardReviewPage>()->retakeButton());
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_OCR_CMND_B_RETRY")), 1);
    EXPECT_TRUE(waitForTop(QStringLiteral("/step_three_back_camera")));
    EXPECT_FALSE(model().isCapturedBackImage());
}

TEST_F(ReviewScreens, AHostThatEndsTheViewOrTheModuleInsideAButtonsEventIsLeftAlone) {
    // event names the bridge call during which the host ends; deletesTheModule chooses between
    // deleting the module and deleting only its view.
    struct Case {
        const char* event;
        bool front;
        bool retake;
        bool deletesTheModule;
    };
    const Case cases[] = {
        {"REGISTER_eKYC_OCR_CMND_F_RETRY", true, true, false},
        {"REGISTER_eKYC_OCR_CMND_F_RETRY", true, true, true},
        {"REGISTER_eKYC_OCR_CMND_F", true, false, false},
        {"REGISTER_eKYC_OCR_CMND_F", true, false, true},
        {"REGISTER_eKYC_OCR_CMND_B_RETRY", false, true, false},
        {"REGISTER_eKYC_OCR_CMND_B_RETRY", false, true, true},
        {"REGISTER_eKYC_OCR_CMND_B", false, false, false},
        {"REGISTER_eKYC_OCR_CMND_B", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.event << ", the host deletes "
                                          << (c.deletesTheModule ? "the module" : "the view"));
        // Each case on a module of its own: the last one may have lost its view.
        module.reset();
        NavigatorHelper::resetForTests();
        bridge.clearCalls();
        start(QStringLiteral("/step_three"));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
        signIn();
        // acceptedUpload asserts inside a helper, which returns only from the helper; this stops
        // the test as well.
        ASSERT_NO_FATAL_FAILURE(acceptedUpload(true));
        if (!c.front) {
            ASSERT_NO_FATAL_FAILURE(acceptedUpload(false));
        }
        auto* page = topAs<CardReviewPage>();
        ASSERT_NE(page, nullptr);
        QWidget* button = c.retake ? static_cast<QWidget*>(page->retakeButton())
                                   : static_cast<QWidget*>(page->continueButton());
        // The history before the click, which must stay as it is: no route changes once the view
        // or module has gone.
        const QStringList history = NavigatorHelper::routingHistory();
        // Sets the bridge so that its call for this event deletes the module or the view while the
        // button's handler is still running; hostEnded shows it happened.
        hostEndsInsideCall(QString::fromLatin1(c.event), c.deletesTheModule);
        click(button);
        ASSERT_TRUE(hostEnded);
        test_support::settle();
        bridge.setOnCall({});
        // module is null only when the case deleted the module itself.
        EXPECT_EQ(module == nullptr, c.deletesTheModule);
        EXPECT_EQ(NavigatorHelper::routingHistory(), history);
    }
}

TEST_F(ReviewScreens, AReviewReachedWithoutItsAnswerReturnsToItsCapture) {
    for (const bool front : {true, false}) {
        const QString capture = front ? QStringLiteral("/step_three_front_camera")
                                      : QStringLiteral("/step_three_back_camera");
        SCOPED_TRACE(capture.toStdString());
        // No upload has been made, so neither side has an answer; the review must return to its
        // capture and leave no route of its own.
        NavigatorHelper::pushNamed(top(), capture + QStringLiteral("_review"));
        EXPECT_TRUE(waitForTop(capture));
        EXPECT_FALSE(routeNames().contains(capture + QStringLiteral("_review")));
    }
}

}  // namespace
}  // namespace onboarding::testing
