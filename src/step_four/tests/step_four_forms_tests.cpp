// Screens 4.1 and 4.2 for real: the module on the offscreen platform against the sandbox over
// HTTPS, a customer who resumes at step four after the one-time password, then taps, pickers
// and the committed text of a phone keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include "app/loading_overlay.h"
#include "app/navigator.h"
#include "app/page_shell.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_edit_text.h"
#include "helpers/navigator_helper.h"
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"
#include "step_four/components/choose_address/chooser_parts.h"
#include "step_four/components/choose_address/ekyc_choose_address.h"
#include "step_four/components/choose_address/ekyc_choose_branch.h"
#include "step_four/components/choose_address/ekyc_searchable_list.h"
#include "step_four/components/detail_orvane_luma.h"
#include "step_four/components/ekyc_card_picture.h"
#include "step_four/components/ekyc_detail_button.h"
#include "step_four/components/ekyc_step_four_load_failure.h"
#include "step_four/components/multiple_cards/ekyc_multiple_cards.h"
#include "step_four/components/open_virtual_card/ekyc_open_virtual_card.h"
#include "step_four/ekyc_step_four_confirm.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/ekyc_step_four_point_one.h"
#include "step_four/ekyc_step_four_point_two.h"
#include "step_one/tests/flow_fixture.h"
#include "test_support/phone_keyboard.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

const QString kLead41Path = QStringLiteral("user-api/lead-auth/private/api/get-lead");
const QString kLead42Path = QStringLiteral("user-api/lead-auth/private/api/leadInfo");
const QString kSubmit41Path =
    QStringLiteral("user-api/lead-auth/private/api/additional/information");
const QString kSubmit42Path = QStringLiteral("user-api/lead-auth/private/api/stepFourSubmit");
const QString kCardsPath = QStringLiteral("user-api/lead-auth/private/api/cardInfo");
const QString kPicturePath = QStringLiteral("user-api/lead-auth/public/api/card/images");
const QString kDaoPath = QStringLiteral("user-api/lead-auth/private/api/daoInfo");

TEST(FeeText, WholeUnitsGroupedByBlanksAndOtherTextsAsSent) {
    struct Case {
        const char* fee;
        const char* shown;
    };
    const Case cases[] = {
        {"0", "Miễn phí"},
        {"", "Miễn phí"},
        {"1500000", "1 500 000 VND"},
        {"1500000.4", "1 500 000 VND"},
        {"999", "999 VND"},
        {"0.0", "0 VND"},
        {"miễn phí", "miễn phí"},
        {"1,500,000", "1,500,000"},
        {"1e6", "1e6"},
        {"12345678901234567890", "12345678901234567890"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EKycStepFourPointTwo::feeText(QString::fromUtf8(c.fee), QStringLiteral("VND")),
                  QString::fromUtf8(c.shown))
            << c.fee;
    }
}

class StepFourTest : public FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        EKycCardPicture::forgetFetchedPictures();
    }

    // A customer whose application stands at `lastStep`, through step one and the password.
    void resumeAt(const QString& lastStep, const QString& route) {
        start();
        ASSERT_TRUE(registerWith(QStringLiteral("0987654321"),
                                 test_support::SandboxService::pidResumingAt(lastStep)));
        confirmOtp(QStringLiteral("123456"));
        ASSERT_TRUE(waitForTop(route)) << topName().toStdString();
    }
    void reachFourPointOne() {
        resumeAt(QStringLiteral("3-3"), QStringLiteral("/step_four_point_one"));
        ASSERT_TRUE(waitFor([&] { return model().isLoadedFourPointOne(); }));
        test_support::settle();
    }
    void reachFourPointTwo() {
        resumeAt(QStringLiteral("4-1"), QStringLiteral("/step_four_point_two"));
        ASSERT_TRUE(waitFor([&] { return model().isFourPointTwoReady(); }));
        test_support::settle();
    }

    EKycStepFourNotifier& model() const { return StateModels::of<EKycStepFourNotifier>(); }
    EKycStepFourPointOne* one() const { return topAs<EKycStepFourPointOne>(); }
    EKycStepFourPointTwo* two() const { return topAs<EKycStepFourPointTwo>(); }
    bool overlayShows() const {
        LoadingOverlay* overlay = LoadingOverlay::of(top());
        return overlay && overlay->isShowing();
    }
    QJsonObject lastBody(const QString& path) const {
        const auto sent = sandbox->lastRequest(path);
        return sent ? QJsonDocument::fromJson(sent->body).object() : QJsonObject();
    }
    // The picker that a box opened, on top of the screen.
    EKycSearchableList* picker() const {
        Navigator* navigator = Navigator::primary();
        if (!navigator || !navigator->topRoute()) {
            return nullptr;
        }
        for (Navigator* inner : navigator->findChildren<Navigator*>()) {
            if (inner->topRoute()) {
                if (auto* page = qobject_cast<EKycSearchableList*>(inner->topRoute()->widget())) {
                    return page;
                }
            }
        }
        return qobject_cast<EKycSearchableList*>(navigator->topRoute()->widget());
    }
    // Opens the box's picker, types the search (a phone keyboard's committed word) and taps the
    // one row left.
    void pick(EKycChooserBox* box, const QString& search, const QString& row) {
        ASSERT_NE(box, nullptr);
        click(box);
        ASSERT_TRUE(waitFor([&] { return picker() != nullptr; }));
        EKycSearchableList* list = picker();
        // On the page's own stack, not the module's.
        ASSERT_NE(PageShell::of(list), nullptr);
        click(list->searchField());
        test_support::commitText(list->searchField(), search);
        const QList<QListWidgetItem*> rows = list->list()->findItems(row, Qt::MatchExactly);
        ASSERT_EQ(list->list()->count(), 1) << search.toStdString();
        ASSERT_EQ(rows.size(), 1) << row.toStdString();
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {},
                          list->list()->visualItemRect(rows.first()).center());
        test_support::settle();
        ASSERT_EQ(picker(), nullptr);
    }
    void tapOption(EKycCheckedButtons* row, int position) {
        ASSERT_NE(row, nullptr);
        click(row->button(position));
        test_support::settle();
    }
    // Both widths the screens are looked at.
    void screenshots(const QString& name) {
        for (const int width : {390, 320}) {
            module->view()->resize(width, 844);
            test_support::settle();
            saveScreenshot(QStringLiteral("%1_%2").arg(name).arg(width));
            // The whole scrolling page as well, to look at what lies below the fold.
            if (auto* scroll = top() ? top()->findChild<QScrollArea*>() : nullptr) {
                test_support::saveScreenshot(scroll->widget(),
                                             QStringLiteral("%1_%2_page").arg(name).arg(width));
            }
        }
        module->view()->resize(390, 844);
        test_support::settle();
    }
    static QByteArray answerWith(const QJsonObject& data) {
        QJsonObject body{{"status", "SUCCESS"}, {"code", "LEAD-00"}, {"message", "Thành công"},
                         {"path", ""},          {"requestId", "r1"}, {"data", data}};
        return QJsonDocument(body).toJson(QJsonDocument::Compact);
    }
};

TEST_F(StepFourTest, FormOneIsFilledWithPickersAndSentAndServicesOpen) {
    reachFourPointOne();
    EXPECT_FALSE(overlayShows());
    screenshots(QStringLiteral("step_four_point_one"));
    // The lead's gender and a US-person answer of "Không" whatever the lead says.
    EXPECT_EQ(one()->genderRow()->selectedIndex(), 0);
    EXPECT_EQ(one()->usPersonRow()->selectedIndex(), 0);
    ASSERT_NE(one()->permanentChooser(), nullptr);
    EXPECT_EQ(one()->permanentChooser()->provinceLabel(), QStringLiteral("Hà Nội"));
    EXPECT_EQ(one()->permanentChooser()->wardLabel(), QStringLiteral("Phường Hàng Trống"));
    EXPECT_EQ(one()->currentChooser(), nullptr);
    // The page gives the chooser all the room it asks for: the empty lines under the boxes
    // keep their height, so the boxes never crowd the next caption.
    EKycChooserErrorLine* emptyLine = one()->permanentChooser()->districtError();
    EXPECT_TRUE(emptyLine->isVisible());
    EXPECT_EQ(emptyLine->height(), emptyLine->minimumHeight());

    tapOption(one()->genderRow(), 1);
    tapOption(one()->usPersonRow(), 1);
    click(one()->currentAddressTick());
    test_support::settle();
    ASSERT_NE(one()->currentChooser(), nullptr);
    // Searched without marks, with marks, and by part of the code.
    pick(one()->currentChooser()->provinceBox(), QStringLiteral("da nang"),
         QStringLiteral("Đà Nẵng"));
    pick(one()->currentChooser()->districtBox(), QStringLiteral("Hải Châu"),
         QStringLiteral("Quận Hải Châu"));
    pick(one()->currentChooser()->wardBox(), QStringLiteral("20194"),
         QStringLiteral("Phường Thạch Thang"));
    // The system back action closes an open picker first and changes nothing.
    const QStringList history = NavigatorHelper::routingHistory();
    click(one()->permanentChooser()->provinceBox());
    ASSERT_TRUE(waitFor([&] { return picker() != nullptr; }));
    EXPECT_TRUE(Navigator::primary()->handleBack());
    test_support::settle();
    EXPECT_EQ(picker(), nullptr);
    EXPECT_EQ(topName(), QStringLiteral("/step_four_point_one"));
    EXPECT_EQ(NavigatorHelper::routingHistory(), history);
    EXPECT_EQ(one()->permanentChooser()->provinceLabel(), QStringLiteral("Hà Nội"));
    click(one()->currentChooser()->addressField()->input());
    type(QStringLiteral("12 Lê Lợi"));
    leaveField();
    QComboBox* purpose = one()->purposeDropDown()->comboBox();
    purpose->setFocus();
    QTest::keyClick(purpose, Qt::Key_Down);
    test_support::settle();
    EXPECT_EQ(one()->purposeDropDown()->shownTitle(), QStringLiteral("Nhận lương"));
    screenshots(QStringLiteral("step_four_point_one_filled"));

    click(one()->submitButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    const QJsonObject sent = lastBody(kSubmit41Path);
    EXPECT_EQ(sent.value("gender").toString(), QStringLiteral("1"));
    EXPECT_TRUE(sent.value("isUSCitizen").toBool());
    EXPECT_FALSE(sent.value("isUseCurAddress").toBool());
    EXPECT_EQ(sent.value("currentProvinceCode").toString(), QStringLiteral("48"));
    EXPECT_EQ(sent.value("currentDistrict").toString(), QStringLiteral("Quận Hải Châu"));
    EXPECT_EQ(sent.value("currentWardCode").toString(), QStringLiteral("20194"));
    EXPECT_EQ(sent.value("currentAddress").toString(), QStringLiteral("12 Lê Lợi"));
    EXPECT_EQ(sent.value("residentialAddress").toString(), QStringLiteral("Số 12 Phố Lý Thái Tổ"));
    EXPECT_EQ(sent.value("uses").toString(), QStringLiteral("SALARY"));
    EXPECT_EQ(lastEventPayload(QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM")),
              QStringLiteral(R"({"dataArray": [{"gender": "Female"}]})"));
}

TEST_F(StepFourTest, TheBackKeyClosesTheOpenPickerWhateverHasTheFocus) {
    reachFourPointOne();
    // As a host app shows the module: inside a window of its own, so that a key with no
    // focused widget goes to the host's window.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget* view = module->view();
    layout->addWidget(view);
    view->show();
    test_support::showOffscreen(&host, QSize(390, 844));
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    const auto giveBack = qScopeGuard([view] { view->setParent(nullptr); });
    const QStringList history = NavigatorHelper::routingHistory();
    // The key as the window system delivers it, to the focused widget or else to the window.
    const auto pressBack = [&] {
        QTest::keyClick(host.windowHandle(), Qt::Key_Escape);
        test_support::settle();
    };

    enum class Focus { nothing, searchField, picker };
    for (const Focus focus : {Focus::nothing, Focus::searchField, Focus::picker}) {
        SCOPED_TRACE(static_cast<int>(focus));
        click(one()->permanentChooser()->provinceBox());
        ASSERT_TRUE(waitFor([&] { return picker() != nullptr; }));
        switch (focus) {
            case Focus::nothing:
                // The tap that opened the picker left no widget with the focus.
                EXPECT_EQ(QApplication::focusWidget(), nullptr);
                break;
            case Focus::searchField:
                click(picker()->searchField());
                ASSERT_TRUE(picker()->searchField()->hasFocus());
                break;
            case Focus::picker:
                picker()->setFocus(Qt::OtherFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), picker());
                break;
        }
        pressBack();
        EXPECT_EQ(picker(), nullptr);
        EXPECT_EQ(topName(), QStringLiteral("/step_four_point_one"));
        EXPECT_EQ(NavigatorHelper::routingHistory(), history);
        EXPECT_EQ(one()->permanentChooser()->provinceLabel(), QStringLiteral("Hà Nội"));
        if (picker()) {
            Navigator::primary()->handleBack();  // the next case starts without one
            test_support::settle();
        }
    }

    // With no picker open, the key with a field of the page focused is the page's back action.
    const QStringList pages = routeNames();
    click(one()->permanentChooser()->addressField()->input());
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    pressBack();
    EXPECT_EQ(routeNames(), pages.mid(0, pages.size() - 1));
}

TEST_F(StepFourTest, LeadWithMissingLevelsAndUnknownCodesKeepsTheScreenUsable) {
    start();
    // A saved lead whose permanent district is unknown and whose ward is missing, with a
    // current address of its own.
    QJsonObject lead{{"gender", ""},
                     {"residentialProvinceCode", "01"},
                     {"residentialProvince", "Hà Nội"},
                     {"residentialDistrictCode", "999"},
                     {"residentialWardCode", ""},
                     {"residentialAddress", "Số 1"},
                     {"isUseCurAddress", false},
                     {"currentProvinceCode", "79"},
                     {"currentDistrictCode", "760"},
                     {"currentWardCode", "26740"},
                     {"currentAddress", "5 Mê Linh"},
                     {"uses", "SOMETHING_ELSE"}};
    ASSERT_TRUE(
        sandbox->setFault(kLead41Path, test_support::SandboxFault::answer(200, answerWith(lead))));
    ASSERT_TRUE(registerWith(QStringLiteral("0987654321"),
                             test_support::SandboxService::pidResumingAt(QStringLiteral("3-3"))));
    confirmOtp(QStringLiteral("123456"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_one")));
    ASSERT_TRUE(waitFor([&] { return model().isLoadedFourPointOne(); }));
    test_support::settle();
    EXPECT_EQ(one()->genderRow()->selectedIndex(), -1);
    EXPECT_EQ(one()->purposeDropDown()->shownTitle(),
              QStringLiteral("Các mục đích khác phục vụ đời sống"));
    EKycChooseAddress* permanent = one()->permanentChooser();
    ASSERT_NE(permanent, nullptr);
    EXPECT_EQ(permanent->provinceLabel(), QStringLiteral("Hà Nội"));
    EXPECT_EQ(permanent->districtLabel(), kChooseLabel);
    ASSERT_NE(one()->currentChooser(), nullptr);
    EXPECT_EQ(one()->currentChooser()->wardLabel(), QStringLiteral("Phường Bến Nghé"));

    // The checks refuse it: the error toast and the gender line, and nothing is sent.
    click(one()->submitButton());
    test_support::settle();
    EXPECT_EQ(toastText(), QStringLiteral("Vui lòng nhập đầy đủ thông tin"));
    EXPECT_TRUE(test_support::showsText(one(), QStringLiteral("Vui lòng nhập trường này")));
    EXPECT_TRUE(sandbox->requests(kSubmit41Path).isEmpty());
    screenshots(QStringLiteral("step_four_point_one_refused"));

    tapOption(one()->genderRow(), 0);
    EXPECT_FALSE(test_support::showsText(one(), QStringLiteral("Vui lòng nhập trường này")));
    // The district picker of the preset province fills from the tree; a district resets the
    // ward.
    pick(one()->permanentChooser()->districtBox(), QStringLiteral("ba dinh"),
         QStringLiteral("Quận Ba Đình"));
    EXPECT_EQ(one()->permanentChooser()->wardLabel(), kChooseLabel);
    pick(one()->permanentChooser()->wardBox(), QStringLiteral("phuc"),
         QStringLiteral("Phường Phúc Xá"));
    // Ticking hides the current chooser; unticking shows a new one preset from the request.
    click(one()->currentAddressTick());
    test_support::settle();
    EXPECT_EQ(one()->currentChooser(), nullptr);
    click(one()->currentAddressTick());
    test_support::settle();
    ASSERT_NE(one()->currentChooser(), nullptr);
    EXPECT_EQ(one()->currentChooser()->districtLabel(), QStringLiteral("Quận 1"));

    ASSERT_TRUE(sandbox->clearFault(kLead41Path));
    click(one()->submitButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    const QJsonObject sent = lastBody(kSubmit41Path);
    EXPECT_EQ(sent.value("residentialDistrictCode").toString(), QStringLiteral("001"));
    EXPECT_EQ(sent.value("residentialWard").toString(), QStringLiteral("Phường Phúc Xá"));
    EXPECT_EQ(sent.value("uses").toString(), QStringLiteral("OTHER"));
}

TEST_F(StepFourTest, FailedLoadOffersRetryAndTheWayBackInsteadOfAnEndlessOverlay) {
    start();
    ASSERT_TRUE(sandbox->setFault(kLead41Path, test_support::SandboxFault::http500().once()));
    ASSERT_TRUE(registerWith(QStringLiteral("0987654321"),
                             test_support::SandboxService::pidResumingAt(QStringLiteral("3-3"))));
    confirmOtp(QStringLiteral("123456"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_one")));
    ASSERT_TRUE(waitFor([&] { return one()->loadFailure()->isVisible(); }));
    EXPECT_FALSE(overlayShows());
    EXPECT_FALSE(one()->submitButton()->isActionEnabled());
    EXPECT_EQ(one()->permanentChooser(), nullptr);
    screenshots(QStringLiteral("step_four_point_one_load_failed"));

    click(one()->loadFailure()->retryButton());
    ASSERT_TRUE(waitFor([&] { return model().isLoadedFourPointOne(); }));
    test_support::settle();
    EXPECT_FALSE(one()->loadFailure()->isVisible());
    EXPECT_FALSE(overlayShows());
    ASSERT_NE(one()->permanentChooser(), nullptr);
    EXPECT_TRUE(one()->submitButton()->isActionEnabled());

    // The way back: the liveness instruction replaces the screen (the resume never passed it).
    one()->back();
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three_liveeness_instruction")));
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_INFORMATION_BACK")), 1);
}

TEST_F(StepFourTest, DetailFieldTakesEmojiAndMarksAsTypedAndRefusesPastItsLength) {
    reachFourPointOne();
    EKycLineEdit* detail = one()->permanentChooser()->addressField()->input();
    click(detail);
    detail->selectAll();
    test_support::pressBackspace(detail);
    leaveField();
    EXPECT_TRUE(model().residentalFourPointOneAddressError());
    EXPECT_TRUE(one()->permanentChooser()->addressError()->isVisible());
    // Decomposed marks and an emoji reach the lead record exactly as typed.
    click(detail);
    type(QStringLiteral("Nga\u0300 5 🏠"));
    EXPECT_EQ(model().leadInfoResponseModel41()->data.residentialAddress,
              QStringLiteral("Nga\u0300 5 🏠"));
    leaveField();
    EXPECT_FALSE(model().residentalFourPointOneAddressError());
    // A paste past the limit is cut at 70 units without leaving half an emoji behind.
    click(detail);
    detail->end(false);
    test_support::commitText(detail, QString(58, QLatin1Char('x')) + QStringLiteral("😀😀"));
    const QString stored = model().leadInfoResponseModel41()->data.residentialAddress;
    EXPECT_LE(stored.size(), EKycChooseAddress::kAddressMaxLength);
    EXPECT_FALSE(stored.back().isHighSurrogate()) << stored.toStdString();
    EXPECT_EQ(detail->text(), stored);
}

TEST_F(StepFourTest, FormTwoIsFilledWithCardBranchAndReferrerAndTheTermsOpen) {
    reachFourPointTwo();
    EXPECT_FALSE(overlayShows());
    EXPECT_EQ(two()->accountNumberText(),
              QStringLiteral("Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký"));
    EXPECT_EQ(two()->feeRowText(), QStringLiteral("Miễn phí"));
    // No earlier card choice: no option marked, the products, the virtual card and a branch.
    EXPECT_EQ(two()->debitCardRow()->selectedIndex(), -1);
    ASSERT_NE(two()->cardChooser(), nullptr);
    ASSERT_NE(two()->virtualCard(), nullptr);
    ASSERT_NE(two()->branchChooser(), nullptr);
    ASSERT_TRUE(waitFor([&] {
        for (EKycCardPicture* picture : two()->cardChooser()->pictures()) {
            if (picture->state() != EKycCardPicture::State::shown) {
                return false;
            }
        }
        return true;
    }));
    click(two()->detailButton());
    ASSERT_NE(two()->detailPanel(), nullptr);
    screenshots(QStringLiteral("step_four_point_two"));
    click(two()->detailButton());
    EXPECT_EQ(two()->detailPanel(), nullptr);

    // The user name is the phone number, not editable; the lead had no e-mail.
    EXPECT_EQ(two()->userNameField()->input()->text(), QStringLiteral("0987654321"));
    EXPECT_FALSE(two()->userNameField()->input()->isEnabled());
    EXPECT_EQ(two()->emailField()->errorLine()->text(),
              QStringLiteral("Vui lòng nhập địa chỉ email"));

    tapOption(two()->debitCardRow(), 0);
    ASSERT_NE(two()->deliveryRow(), nullptr);
    EXPECT_EQ(two()->deliveryRow()->selectedIndex(), 0);
    EXPECT_NE(two()->deliveryAddress(), nullptr);
    click(two()->cardChooser()->tiles()[1]);
    test_support::settle();
    EXPECT_EQ(two()->cardChooser()->selectedIndex(), 1);
    tapOption(two()->virtualCard()->virtualCardRow(), 0);
    // The security answer is masked until the customer asks to see it.
    EKycLineEdit* answer = two()->virtualCard()->answerField()->input();
    EXPECT_EQ(answer->echoMode(), QLineEdit::Password);
    click(answer);
    type(QStringLiteral("Nguyễn Thị Mai"));
    two()->virtualCard()->showAnswerControl()->trigger();
    EXPECT_EQ(two()->virtualCard()->answerField()->input()->echoMode(), QLineEdit::Normal);

    tapOption(two()->deliveryRow(), 1);
    ASSERT_NE(two()->branchChooser(), nullptr);
    EXPECT_EQ(two()->deliveryAddress(), nullptr);
    pick(two()->branchChooser()->provinceBox(), QStringLiteral("ha noi"), QStringLiteral("Hà Nội"));
    // Before a district is chosen the branch picker offers the branches of the province.
    pick(two()->branchChooser()->branchBox(), QStringLiteral("Sở"),
         QStringLiteral("Sở giao dịch Hà Nội"));
    EXPECT_EQ(two()->branchChooser()->selectedBranchAddress(),
              QStringLiteral("198 Trần Quang Khải, Hoàn Kiếm, Hà Nội"));

    click(two()->emailField()->input());
    type(QStringLiteral("an.nguyen@orvane.vn"));
    leaveField();
    EXPECT_TRUE(model().emailError().isEmpty());
    click(two()->referrerField()->input());
    type(QStringLiteral("12345"));
    leaveField();
    // One lookup, 700 ms after the field was left.
    clock.advance(Milliseconds(699));
    EXPECT_TRUE(sandbox->requests(kDaoPath).isEmpty());
    clock.advance(Milliseconds(1));
    ASSERT_TRUE(waitFor([&] { return model().daoName() == QStringLiteral("Trần Thị Bình"); }));
    test_support::settle();
    EXPECT_TRUE(test_support::showsText(two(), QStringLiteral("Trần Thị Bình")));
    screenshots(QStringLiteral("step_four_point_two_filled"));

    click(two()->submitButton());
    ASSERT_TRUE(waitFor([&] {
        return Navigator::primary()->topRoute() &&
               qobject_cast<EKycStepFourConfirm*>(Navigator::primary()->topRoute()->widget());
    }));
    const QJsonObject sent = lastBody(kSubmit42Path);
    EXPECT_EQ(sent.value("email").toString(), QString());
    EXPECT_EQ(sent.value("emailRegisterLuma").toString(), QStringLiteral("an.nguyen@orvane.vn"));
    EXPECT_TRUE(sent.value("isRegisterCard").toBool());
    EXPECT_EQ(sent.value("cardRegister").toString(), QStringLiteral("DEBIT_PLATINUM"));
    EXPECT_TRUE(sent.value("isRegisterCardVirtual").toBool());
    EXPECT_EQ(sent.value("secretQuestion").toString(), QStringLiteral("SQM"));
    EXPECT_EQ(sent.value("answerQuestion").toString(), QStringLiteral("Nguyễn Thị Mai"));
    EXPECT_FALSE(sent.value("isReceiveAtHome").toBool());
    EXPECT_EQ(sent.value("receiveCardBranchCode").toString(), QStringLiteral("VN0010000"));
    EXPECT_EQ(sent.value("receiveCardBranchName").toString(),
              QStringLiteral("Sở giao dịch Hà Nội"));
    EXPECT_EQ(sent.value("receiveCardBranchProvinceCode").toString(), QStringLiteral("01"));
    EXPECT_EQ(sent.value("daoCode").toString(), QStringLiteral("12345"));
    EXPECT_EQ(sent.value("userNameRegisterLuma").toString(), QStringLiteral("0987654321"));
    // The picker pages closed without touching the route-name history.
    EXPECT_EQ(NavigatorHelper::routingHistory().last(), QStringLiteral("/step_four_point_two"));
}

TEST_F(StepFourTest, SavedBranchAndCardArePresetAndDeliveryChoicesRecreateTheChoosers) {
    start();
    QJsonObject lead{{"type", "SPECIAL"},
                     {"phone", "0987654321"},
                     {"accountNumber", "86868686"},
                     {"onlineFeeAmount", "1500000"},
                     {"feeCurrency", "VND"},
                     {"nameInCard", "NGUYEN VAN AN"},
                     {"isRegisterCard", true},
                     {"isRegisterCardVirtual", false},
                     {"isReceiveAtHome", false},
                     {"cardRegister", "DEBIT_CLASSIC"},
                     {"secretQuestion", "SQS"},
                     {"residentialProvinceCode", "01"},
                     {"residentialDistrictCode", "002"},
                     {"residentialWardCode", "00037"},
                     {"residentialAddress", "Số 12"},
                     {"isUseCurAddress", true},
                     {"receiveCardBranchProvinceCode", "79"},
                     {"receiveCardBranchDistrictCode", "760"},
                     {"receiveCardBranchCode", "VN0790000"}};
    ASSERT_TRUE(
        sandbox->setFault(kLead42Path, test_support::SandboxFault::answer(200, answerWith(lead))));
    ASSERT_TRUE(registerWith(QStringLiteral("0987654321"),
                             test_support::SandboxService::pidResumingAt(QStringLiteral("4-1"))));
    confirmOtp(QStringLiteral("123456"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    ASSERT_TRUE(waitFor([&] { return model().isFourPointTwoReady(); }));
    test_support::settle();
    EXPECT_EQ(two()->accountNumberText(), QStringLiteral("86868686"));
    EXPECT_EQ(two()->feeRowText(), QStringLiteral("1 500 000 VND"));
    EXPECT_EQ(two()->debitCardRow()->selectedIndex(), 0);
    EXPECT_EQ(two()->cardChooser()->selectedIndex(), 0);
    EXPECT_EQ(two()->virtualCard()->questionDropDown()->shownTitle(),
              QStringLiteral("Tên trường tiểu học của chủ thẻ"));
    EXPECT_TRUE(test_support::showsText(two(), QStringLiteral("NGUYEN VAN AN")));
    ASSERT_EQ(two()->deliveryRow()->selectedIndex(), 1);
    EKycChooseBranch* branch = two()->branchChooser();
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->provinceBox()->label(), QStringLiteral("Hồ Chí Minh"));
    EXPECT_EQ(branch->districtBox()->label(), QStringLiteral("Quận 1"));
    EXPECT_EQ(branch->branchBox()->label(), QStringLiteral("Chi nhánh Hồ Chí Minh"));
    EXPECT_EQ(branch->selectedBranchAddress(),
              QStringLiteral("69 Bùi Thị Xuân, Quận 1, TP. Hồ Chí Minh"));
    screenshots(QStringLiteral("step_four_point_two_preset"));

    // To the current address: the address chooser preset from the lead's permanent address.
    tapOption(two()->deliveryRow(), 0);
    ASSERT_NE(two()->deliveryAddress(), nullptr);
    EXPECT_EQ(two()->deliveryAddress()->wardLabel(), QStringLiteral("Phường Hàng Trống"));
    EXPECT_EQ(two()->deliveryAddress()->addressField()->input()->text(), QStringLiteral("Số 12"));
    // A province chosen in the branch chooser leaves no branch until one is chosen again.
    pick(two()->branchChooser()->provinceBox(), QStringLiteral("da"), QStringLiteral("Đà Nẵng"));
    EXPECT_TRUE(model().fourPointTwoRequestModel()->receiveCardBranchCode.isEmpty());
    tapOption(two()->deliveryRow(), 1);
    EXPECT_EQ(two()->branchChooser()->provinceBox()->label(), QStringLiteral("Đà Nẵng"));
    EXPECT_EQ(two()->branchChooser()->branchBox()->label(), kChooseLabel);
    click(two()->submitButton());
    test_support::settle();
    EXPECT_TRUE(two()->branchChooser()->branchError()->isShown());
    EXPECT_EQ(toastText(), QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập"));
    EXPECT_TRUE(sandbox->requests(kSubmit42Path).isEmpty());

    // "Không": the products, the virtual card and the name on the card go.
    tapOption(two()->debitCardRow(), 1);
    EXPECT_EQ(two()->cardChooser(), nullptr);
    EXPECT_EQ(two()->virtualCard(), nullptr);
    EXPECT_FALSE(test_support::showsText(two(), QStringLiteral("NGUYEN VAN AN")));
    EXPECT_NE(two()->branchChooser(), nullptr);
}

TEST_F(StepFourTest, FailedCatalogueAndPicturesShowAMessageRetryAndDrawnPlaceholders) {
    start();
    ASSERT_TRUE(sandbox->setFault(kCardsPath, test_support::SandboxFault::http500().once()));
    ASSERT_TRUE(sandbox->setFault(kPicturePath, test_support::SandboxFault::http500()));
    ASSERT_TRUE(registerWith(QStringLiteral("0987654321"),
                             test_support::SandboxService::pidResumingAt(QStringLiteral("4-1"))));
    confirmOtp(QStringLiteral("123456"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    ASSERT_TRUE(waitFor([&] {
        return two() && two()->cardsFailure() != nullptr && model().isLoadedFourPointTwo();
    }));
    test_support::settle();
    EXPECT_FALSE(overlayShows());
    screenshots(QStringLiteral("step_four_point_two_cards_failed"));

    click(two()->cardsFailure()->retryButton());
    ASSERT_TRUE(waitFor([&] { return two()->cardChooser() != nullptr; }));
    ASSERT_TRUE(waitFor([&] {
        for (EKycCardPicture* picture : two()->cardChooser()->pictures()) {
            if (picture->state() != EKycCardPicture::State::unavailable) {
                return false;
            }
        }
        return true;
    }));
    screenshots(QStringLiteral("step_four_point_two_picture_placeholders"));
}

TEST_F(StepFourTest, FailedServicesLoadOffersRetryAndBackReturnsToFormOne) {
    start();
    ASSERT_TRUE(sandbox->setFault(kLead42Path, test_support::SandboxFault::http500().once()));
    ASSERT_TRUE(registerWith(QStringLiteral("0987654321"),
                             test_support::SandboxService::pidResumingAt(QStringLiteral("4-1"))));
    confirmOtp(QStringLiteral("123456"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    ASSERT_TRUE(waitFor([&] { return two()->loadFailure()->isVisible(); }));
    EXPECT_FALSE(overlayShows());
    EXPECT_FALSE(two()->submitButton()->isActionEnabled());
    click(two()->loadFailure()->retryButton());
    ASSERT_TRUE(waitFor([&] { return model().isLoadedFourPointTwo(); }));
    test_support::settle();
    EXPECT_FALSE(two()->loadFailure()->isVisible());
    EXPECT_TRUE(two()->submitButton()->isActionEnabled());

    // Text past the field's length is cut; an emoji at the limit is not split.
    click(two()->emailField()->input());
    test_support::commitText(two()->emailField()->input(), QString(34, QLatin1Char('a')) + "😀");
    const QString email = model().fourPointTwoRequestModel()->email;
    EXPECT_LE(email.size(), 35);
    EXPECT_FALSE(email.back().isHighSurrogate());

    QTest::mouseClick(two()->backIcon(), Qt::LeftButton);
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_one")));
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_VAS_BACK")), 1);
}

}  // namespace
}  // namespace onboarding::testing
