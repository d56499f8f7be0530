// Screens 4.1 and 4.2 for real: the module on the offscreen platform against the sandbox over
// HTTPS, a customer who resumes at step four after the one-time password, then taps, pickers
// and the committed text of a phone keyboard.
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>

#include "app/loading_overlay.h"
#include "app/navigator.h"
#include "app/page_shell.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_style.h"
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
#include "step_four/components/single_card/ekyc_single_card.h"
#include "step_four/ekyc_step_four_confirm.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/ekyc_step_four_point_one.h"
#include "step_four/ekyc_step_four_point_two.h"
#include "step_one/tests/flow_fixture.h"
#include "test_support/layout_check.h"
#include "test_support/phone_keyboard.h"
#include "test_support/screenshot.h"
#include "test_support/test_pictures.h"
#include "test_support/widget_helpers.h"
#include "utils/user_characters.h"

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

// Where a text is drawn over a plain fill: from its first to its last column of ink, and how
// many pixels it darkens.
struct Ink {
    int left = -1;
    int right = -1;
    int pixels = 0;
    int span() const { return left < 0 ? 0 : right - left + 1; }
};

Ink inkIn(const QImage& image, const QRect& area, const QColor& fill) {
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - fill.red()) + std::abs(pixel.green() - fill.green()) +
                    std::abs(pixel.blue() - fill.blue()) >
                60) {
                ink.left = ink.left < 0 ? x : std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ++ink.pixels;
            }
        }
    }
    return ink;
}

// The ink of the whole text in that font and colour, drawn alone with room all round.
Ink inkOfWholeText(const QString& text, const QFont& font, const QColor& color,
                   const QColor& fill) {
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 40, 3 * metrics.height(), QImage::Format_ARGB32);
    image.fill(fill);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QPoint(20, metrics.height() + metrics.ascent()), text);
    painter.end();
    return inkIn(image, image.rect(), fill);
}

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
    // What a person would find cut or out of reach on the screen at that size: texts cut by
    // their box, marks cut at a label's edge (the section titles' capitals), and widgets outside
    // the window, all of the scrolling page included (measured with the view as tall as the page,
    // at the same width).
    QStringList layoutFaultsAt(QSize phone) {
        module->view()->resize(phone);
        test_support::settle();
        QStringList faults =
            test_support::textsCut(module->view()) + test_support::inkCut(module->view());
        auto* scroll = top() ? top()->findChild<QScrollArea*>() : nullptr;
        const int below = scroll && scroll->widget()
                              ? scroll->widget()->height() - scroll->viewport()->height()
                              : 0;
        if (below > 0) {
            module->view()->resize(phone.width(), phone.height() + below);
            test_support::settle();
        }
        faults += test_support::widgetsOutsideWindow(module->view());
        // The choosers' boxes draw their names themselves, and the text boxes their hints.
        for (const EKycChooserBox* box : module->view()->findChildren<EKycChooserBox*>()) {
            if (box->isVisible() && !box->showsWholeLabel()) {
                faults << QStringLiteral("name cut in its box: ") + box->label();
            }
        }
        for (const EKycLineEdit* input : module->view()->findChildren<EKycLineEdit*>()) {
            if (input->isVisible() && input->text().isEmpty() &&
                QFontMetrics(input->hintFont()).horizontalAdvance(input->hintText()) >
                    input->hintArea().width()) {
                faults << QStringLiteral("hint cut in its box: ") + input->hintText();
            }
        }
        module->view()->resize(phone);
        test_support::settle();
        return faults;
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
    for (const QSize phone : {QSize(390, 844), QSize(320, 568)}) {
        EXPECT_EQ(layoutFaultsAt(phone).join('\n').toStdString(), "") << phone.width();
    }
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

// On phones of 390 x 844 and 320 x 568 both forms show every text whole inside its box and
// every widget inside the window: form 4.1 with the purpose list open (inside the window, its
// entries whole), form 4.2 with the account-number lines, the card sections and the referrer's
// lookup error on one line under the field.
TEST_F(StepFourTest, BothFormsFitPhonesOf390And320) {
    const QSize phones[] = {{390, 844}, {320, 568}};
    reachFourPointOne();
    for (const QSize phone : phones) {
        SCOPED_TRACE(
            QStringLiteral("4.1 at %1 x %2").arg(phone.width()).arg(phone.height()).toStdString());
        EXPECT_EQ(layoutFaultsAt(phone).join('\n').toStdString(), "");
        QComboBox* purpose = one()->purposeDropDown()->comboBox();
        auto* scroll = top()->findChild<QScrollArea*>();
        scroll->ensureWidgetVisible(purpose);
        test_support::settle();
        click(purpose);
        ASSERT_TRUE(waitFor([&] { return purpose->view()->isVisible(); }));
        QWidget* list = purpose->view()->window();
        const QRect window(module->view()->mapToGlobal(QPoint(0, 0)), module->view()->size());
        EXPECT_TRUE(window.contains(list->geometry()));
        EXPECT_EQ(test_support::textsCut(list).join('\n').toStdString(), "");
        saveScreenshot(QStringLiteral("step_four_point_one_purposes_%1").arg(phone.width()));
        test_support::saveScreenshot(
            list, QStringLiteral("step_four_point_one_purposes_list_%1").arg(phone.width()));
        QTest::keyClick(purpose->view(), Qt::Key_Escape);
        test_support::settle();
    }
    click(one()->submitButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    ASSERT_TRUE(waitFor([&] { return model().isFourPointTwoReady(); }));
    test_support::settle();
    // A code without a referrer: the lookup's error under the field.
    click(two()->referrerField()->input());
    type(QStringLiteral("9999"));
    leaveField();
    clock.advance(Milliseconds(700));
    ASSERT_TRUE(waitFor([&] { return !model().daoError().isEmpty(); }));
    test_support::settle();
    for (const int choice : {-1, 0}) {
        if (choice == 0) {
            tapOption(two()->debitCardRow(), 0);
        }
        for (const QSize phone : phones) {
            SCOPED_TRACE(QStringLiteral("4.2 at %1 x %2, card choice %3")
                             .arg(phone.width())
                             .arg(phone.height())
                             .arg(choice)
                             .toStdString());
            EXPECT_EQ(layoutFaultsAt(phone).join('\n').toStdString(), "");
            // The lookup's error stands on one line; the account number text on its two.
            auto* error = two()->findChild<QLabel*>(QStringLiteral("ekyc_dao_error"));
            ASSERT_NE(error, nullptr);
            EXPECT_LE(QFontMetrics(error->font()).horizontalAdvance(error->text()),
                      error->contentsRect().width());
            const QLabel* account = nullptr;
            for (const QLabel* label : two()->findChildren<QLabel*>()) {
                if (label->isVisible() &&
                    label->text() ==
                        QStringLiteral("Số tài khoản sẽ gửi về số\nđiện thoại bạn đăng ký")) {
                    account = label;
                }
            }
            ASSERT_NE(account, nullptr);
            const QFontMetrics metrics(account->font());
            const QRect needed =
                metrics.boundingRect(QRect(0, 0, account->contentsRect().width(), 10000),
                                     account->wordWrap() ? Qt::TextWordWrap : 0, account->text());
            EXPECT_EQ(needed.height() / metrics.lineSpacing(), 2);
            // Drawn smaller on a narrow phone, but still read at a glance.
            EXPECT_GE(account->font().pixelSize(), 11);
        }
    }
    screenshots(QStringLiteral("step_four_point_two_lookup_error"));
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
    ASSERT_TRUE(sandbox->setFault(kLead41Path, test_support::SandboxFault::http500().once()));
    ASSERT_NO_FATAL_FAILURE(
        resumeAt(QStringLiteral("3-3"), QStringLiteral("/step_four_point_one")));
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

TEST_F(StepFourTest, DetailFieldKeepsOneLineAsTypedAndRefusesPastItsLength) {
    reachFourPointOne();
    EKycLineEdit* detail = one()->permanentChooser()->addressField()->input();
    click(detail);
    detail->selectAll();
    test_support::pressBackspace(detail);
    leaveField();
    EXPECT_TRUE(model().hasError(StepFourError::residentalFourPointOneAddressError));
    EXPECT_TRUE(one()->permanentChooser()->addressError()->isVisible());
    // Decomposed marks and an emoji reach the lead record exactly as typed.
    click(detail);
    type(QStringLiteral("Nga\u0300 5 🏠"));
    EXPECT_EQ(model().leadInfoResponseModel41()->data.residential.detail,
              QStringLiteral("Nga\u0300 5 🏠"));
    leaveField();
    EXPECT_FALSE(model().hasError(StepFourError::residentalFourPointOneAddressError));
    // The limit counts characters as shown: text past the 70th is cut, never half an emoji.
    click(detail);
    detail->end(false);
    test_support::commitText(detail, QString(60, QLatin1Char('x')) + QStringLiteral("😀😀😀😀😀"));
    const QString stored = model().leadInfoResponseModel41()->data.residential.detail;
    EXPECT_EQ(stored.toStdString(), (QStringLiteral("Nga\u0300 5 🏠") +
                                     QString(60, QLatin1Char('x')) + QStringLiteral("😀😀😀"))
                                        .toStdString());
    EXPECT_EQ(userCharacterCount(stored), EKycChooseAddress::kAddressMaxLength);
    EXPECT_EQ(detail->text(), stored);

    // A pasted line break is the blank the field shows, in the field, the lead and what is sent.
    const QString oneLine = QStringLiteral("Số 12 Phố Lý Thái Tổ Ngõ 7");
    detail->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("Số 12 Phố Lý Thái Tổ\nNgõ 7"));
    QTest::keyClick(detail, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(detail->text(), oneLine);
    EXPECT_EQ(model().leadInfoResponseModel41()->data.residential.detail, oneLine);
    leaveField();
    click(one()->submitButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    EXPECT_EQ(lastBody(kSubmit41Path).value("residentialAddress").toString(), oneLine);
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

// A lookup that gets no answer says so in the error line under the field, not that the code is
// unknown; leaving the field again looks the code up anew.
TEST_F(StepFourTest, ReferrerLookupWithoutAnAnswerSaysSoUnderTheField) {
    reachFourPointTwo();
    const auto lookUp = [&](const QString& code) {
        EKycLineEdit* field = two()->referrerField()->input();
        click(field);
        field->selectAll();
        type(code);
        leaveField();
        clock.advance(Milliseconds(700));
    };
    const auto shown = [&](const char* name) {
        auto* label = two()->findChild<QLabel*>(QString::fromLatin1(name));
        return label && label->isVisible() ? label->text() : QString();
    };
    const std::pair<const char*, test_support::SandboxFault> faults[] = {
        {"dropped", test_support::SandboxFault::drop()},
        {"endless, past the answer limit", test_support::SandboxFault::endless()},
        {"refused", test_support::SandboxFault::http500()},
    };
    for (const auto& [name, fault] : faults) {
        SCOPED_TRACE(name);
        // Every time: the network stack sends a GET again once when its connection drops.
        ASSERT_TRUE(sandbox->setFault(kDaoPath, fault));
        lookUp(QStringLiteral("12345"));
        ASSERT_TRUE(waitFor([&] { return !model().daoError().isEmpty(); }, 60000));
        test_support::settle();
        EXPECT_EQ(shown("ekyc_dao_error"), EKycStepFourNotifier::kDaoLookupFailed);
        EXPECT_EQ(shown("ekyc_dao_name"), QString());
    }
    screenshots(QStringLiteral("step_four_point_two_referrer_failed"));
    ASSERT_TRUE(sandbox->clearFault(kDaoPath));
    lookUp(QStringLiteral("12345"));
    ASSERT_TRUE(waitFor([&] { return !model().daoName().isEmpty(); }));
    test_support::settle();
    EXPECT_EQ(shown("ekyc_dao_name"), QStringLiteral("Trần Thị Bình"));
    EXPECT_EQ(shown("ekyc_dao_error"), QString());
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
    EXPECT_TRUE(model().fourPointTwoRequestModel()->receiveCardBranch.code.isEmpty());
    tapOption(two()->deliveryRow(), 1);
    EXPECT_EQ(two()->branchChooser()->provinceBox()->label(), QStringLiteral("Đà Nẵng"));
    EXPECT_EQ(two()->branchChooser()->branchBox()->label(), kChooseLabel);
    click(two()->submitButton());
    test_support::settle();
    EXPECT_TRUE(two()->branchChooser()->branchError()->isShown());
    EXPECT_EQ(toastText(), QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập"));
    EXPECT_TRUE(sandbox->requests(kSubmit42Path).isEmpty());

    // "Không": the products, the virtual card and the name on the card go; with two products
    // the chosen one stays in the request.
    tapOption(two()->debitCardRow(), 1);
    EXPECT_EQ(model().fourPointTwoRequestModel()->cardRegister, QStringLiteral("DEBIT_CLASSIC"));
    EXPECT_EQ(two()->cardChooser(), nullptr);
    EXPECT_EQ(two()->virtualCard(), nullptr);
    EXPECT_FALSE(test_support::showsText(two(), QStringLiteral("NGUYEN VAN AN")));
    EXPECT_NE(two()->branchChooser(), nullptr);
}

// A catalogue of one card: the single card (its name, its picture, its description), and the
// debit choice sets the request's product to that card or clears it; the submission sends what
// the choice left.
TEST_F(StepFourTest, OneCardCatalogueShowsTheSingleCardAndTheDebitChoiceSetsOrClearsIt) {
    const QJsonObject card{
        {"cardType", "DEBIT_CLASSIC"},
        {"title", "Thẻ ghi nợ nội địa Orvane Classic"},
        {"urlImg", "card_classic.png"},
        {"descriptionNew",
         QJsonArray{QJsonObject{{"title", "Hạn mức"},
                                {"content", QJsonArray{"Rút tiền tối đa 50.000.000 VND/ngày"}}}}}};
    const QByteArray catalogue = answerWith(QJsonObject{{"cards", QJsonArray{card}}});
    start();
    ASSERT_TRUE(sandbox->setFault(kCardsPath, test_support::SandboxFault::answer(200, catalogue)));
    ASSERT_TRUE(registerWith(QStringLiteral("0987654321"),
                             test_support::SandboxService::pidResumingAt(QStringLiteral("4-1"))));
    confirmOtp(QStringLiteral("123456"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    ASSERT_TRUE(waitFor([&] { return model().isFourPointTwoReady() && two()->singleCard(); }));
    test_support::settle();
    EXPECT_EQ(two()->cardChooser(), nullptr);
    EKycSingleCard* single = two()->singleCard();
    EXPECT_TRUE(
        test_support::showsText(single, QStringLiteral("Thẻ ghi nợ nội địa Orvane Classic")));
    EXPECT_TRUE(
        test_support::showsText(single, QStringLiteral("Rút tiền tối đa 50.000.000 VND/ngày")));
    EXPECT_EQ(
        single->picture()->imageUrl(),
        sandbox->baseUrl() +
            QStringLiteral("user-api/lead-auth/public/api/card/images?fileName=card_classic.png"));
    ASSERT_TRUE(waitFor([&] {
        return two()->singleCard() &&
               two()->singleCard()->picture()->state() == EKycCardPicture::State::shown;
    }));

    struct Choice {
        int option;
        bool singleShown;
        const char* cardRegister;
    };
    for (const Choice& c :
         {Choice{1, false, ""}, Choice{0, true, "DEBIT_CLASSIC"}, Choice{1, false, ""}}) {
        SCOPED_TRACE(c.option);
        tapOption(two()->debitCardRow(), c.option);
        EXPECT_EQ(two()->singleCard() != nullptr, c.singleShown);
        EXPECT_EQ(model().fourPointTwoRequestModel()->cardRegister, c.cardRegister);
    }
    screenshots(QStringLiteral("step_four_point_two_one_card"));

    // Without a card the request goes out with no product.
    click(two()->emailField()->input());
    type(QStringLiteral("an.nguyen@orvane.vn"));
    leaveField();
    pick(two()->branchChooser()->provinceBox(), QStringLiteral("ha noi"), QStringLiteral("Hà Nội"));
    pick(two()->branchChooser()->branchBox(), QStringLiteral("Sở"),
         QStringLiteral("Sở giao dịch Hà Nội"));
    // The answer never ends: the module is still waiting for it when it goes.
    ASSERT_TRUE(sandbox->setFault(kSubmit42Path, test_support::SandboxFault::endless()));
    click(two()->submitButton());
    ASSERT_TRUE(waitFor([&] { return !sandbox->requests(kSubmit42Path).isEmpty(); }));
    EXPECT_EQ(lastBody(kSubmit42Path).value("cardRegister").toString(), QString());
    EXPECT_FALSE(lastBody(kSubmit42Path).value("isRegisterCard").toBool());

    // Back while the submission is on its way: the model settles the submission as the page's
    // children go, and its notice may not reach the page that is being destroyed.
    ASSERT_TRUE(model().isLoading());
    click(two()->backIcon());
    test_support::settle();
    EXPECT_EQ(topName(), QStringLiteral("/step_four_point_one"));
    EXPECT_FALSE(model().isLoading());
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

// The memory this process holds now, in bytes.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return 0;
    }
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toLongLong() * 4096 : 0;
}

// A catalogue of twelve cards whose pictures are small files declaring 6000 x 5000 pixels: none
// is decoded (each would take 120 MB), the screen shows the drawn placeholders and the run keeps
// nothing. Pictures of a size a frame can use are shown, kept no larger than the frame.
TEST_F(StepFourTest, HugeCardPicturesAreRefusedUnreadAndOthersKeptAtTheFrameSize) {
    QJsonArray cards;
    for (int i = 0; i < 12; ++i) {
        cards.append(QJsonObject{{"cardType", QStringLiteral("DEBIT_%1").arg(i)},
                                 {"title", QStringLiteral("Thẻ %1").arg(i)},
                                 {"urlImg", QStringLiteral("card_%1.png").arg(i)},
                                 {"descriptionNew", QJsonArray()}});
    }
    const QByteArray catalogue = answerWith(QJsonObject{{"cards", cards}});
    const auto allPictures = [&](EKycCardPicture::State state) {
        const QList<EKycCardPicture*> pictures = two()->cardChooser()->pictures();
        return pictures.size() == 12 &&
               std::all_of(pictures.begin(), pictures.end(),
                           [&](EKycCardPicture* picture) { return picture->state() == state; });
    };
    start();
    ASSERT_TRUE(sandbox->setFault(kCardsPath, test_support::SandboxFault::answer(200, catalogue)));
    const QByteArray huge = test_support::solidPng(6000, 5000);
    ASSERT_LT(huge.size(), 200 * 1024);
    ASSERT_TRUE(sandbox->setFault(kPicturePath,
                                  test_support::SandboxFault::answer(200, huge, "image/png")));
    const qint64 before = residentBytes();
    // The UI loop's longest stall while the screen and its pictures come (printed).
    QElapsedTimer sinceTick;
    qint64 longestStall = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout,
                     [&] { longestStall = std::max(longestStall, sinceTick.restart()); });
    sinceTick.start();
    ticker.start();
    ASSERT_TRUE(registerWith(QStringLiteral("0987654321"),
                             test_support::SandboxService::pidResumingAt(QStringLiteral("4-1"))));
    confirmOtp(QStringLiteral("123456"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_two")));
    ASSERT_TRUE(waitFor([&] { return model().isFourPointTwoReady() && two()->cardChooser(); }));
    ASSERT_TRUE(waitFor([&] { return allPictures(EKycCardPicture::State::unavailable); }, 60000));
    EXPECT_LT(EKycCardPicture::keptPictureBytes(), 64 * 1024);
    const qint64 grown = residentBytes() - before;
    std::cerr << "  twelve huge pictures: memory grown " << grown / (1024 * 1024)
              << " MiB, longest stall " << longestStall << " ms\n";
    // Decoded and kept, they would take 1.4 GB; what grows is the run itself.
    EXPECT_LT(grown, 400LL * 1024 * 1024);

    // Pictures a frame can use (at the same addresses, the refusals forgotten): shown, and
    // kept at the frame's size, not the file's.
    EKycCardPicture::forgetFetchedPictures();
    ASSERT_TRUE(sandbox->setFault(
        kPicturePath,
        test_support::SandboxFault::answer(200, test_support::solidPng(1600, 1000), "image/png")));
    tapOption(two()->debitCardRow(), 1);
    tapOption(two()->debitCardRow(), 0);
    longestStall = 0;
    sinceTick.restart();
    ASSERT_TRUE(waitFor([&] { return allPictures(EKycCardPicture::State::shown); }, 60000));
    std::cerr << "  twelve 1600 x 1000 pictures decoded: longest stall " << longestStall << " ms\n";
    const QSize frame =
        QSize(EKycCardPicture::kWidth, EKycCardPicture::kHeight) * two()->devicePixelRatioF();
    for (EKycCardPicture* picture : two()->cardChooser()->pictures()) {
        EXPECT_LE(picture->pictureSize().height(), frame.height() + 1);
    }
    EXPECT_LE(EKycCardPicture::keptPictureBytes(), EKycCardPicture::kKeptPictureBytes);
    screenshots(QStringLiteral("step_four_point_two_many_cards"));
}

TEST_F(StepFourTest, FailedServicesLoadOffersRetryAndBackReturnsToFormOne) {
    ASSERT_TRUE(sandbox->setFault(kLead42Path, test_support::SandboxFault::http500().once()));
    ASSERT_NO_FATAL_FAILURE(
        resumeAt(QStringLiteral("4-1"), QStringLiteral("/step_four_point_two")));
    ASSERT_TRUE(waitFor([&] { return two()->loadFailure()->isVisible(); }));
    EXPECT_FALSE(overlayShows());
    EXPECT_FALSE(two()->submitButton()->isActionEnabled());
    click(two()->loadFailure()->retryButton());
    ASSERT_TRUE(waitFor([&] { return model().isLoadedFourPointTwo(); }));
    test_support::settle();
    EXPECT_FALSE(two()->loadFailure()->isVisible());
    EXPECT_TRUE(two()->submitButton()->isActionEnabled());

    // Text past the field's 35 characters is cut; an emoji counts as one.
    click(two()->emailField()->input());
    test_support::commitText(two()->emailField()->input(),
                             QString(34, QLatin1Char('a')) + QStringLiteral("😀😀"));
    EXPECT_EQ(model().fourPointTwoRequestModel()->email.toStdString(),
              (QString(34, QLatin1Char('a')) + QStringLiteral("😀")).toStdString());

    QTest::mouseClick(two()->backIcon(), Qt::LeftButton);
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_four_point_one")));
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_eKYC_VAS_BACK")), 1);
}

// The two hints of the services form show whole on one line at every phone width from 320, drawn
// smaller where the box is too narrow for them: the user name's while its field is empty (here
// after a failed read of the lead), the e-mail's while nothing is typed. The box keeps its height
// and the typed text its size.
TEST_F(StepFourTest, ServicesFormHintsShowWholeOnOneLineAtEveryWidth) {
    ASSERT_TRUE(sandbox->setFault(kLead42Path, test_support::SandboxFault::http500().once()));
    ASSERT_NO_FATAL_FAILURE(
        resumeAt(QStringLiteral("4-1"), QStringLiteral("/step_four_point_two")));
    ASSERT_TRUE(waitFor([&] { return two()->loadFailure()->isVisible(); }));
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    // The form builds its fields anew as its loads end (the card catalogue may come after the
    // failed lead read): each is found again whenever it is looked at.
    const struct {
        std::function<EKycLineEdit*()> input;
        QString hint;
    } fields[] = {
        {[&] { return two()->userNameField()->input(); },
         QStringLiteral("Vui lòng nhập tên đăng nhập Orvane Luma")},
        {[&] { return two()->emailField()->input(); },
         QStringLiteral("Vui lòng nhập email để nhận thông tin giao dịch")},
    };
    const int boxHeight = fields[0].input()->height();
    for (const int width : {390, 375, 360, 340, 320}) {
        module->view()->resize(width, 844);
        test_support::settle();
        for (const auto& field : fields) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(field.hint).arg(width).toStdString());
            EKycLineEdit* input = field.input();
            ASSERT_TRUE(input->isVisible());
            ASSERT_TRUE(input->text().isEmpty());
            EXPECT_EQ(input->hintText(), field.hint);
            EXPECT_EQ(input->height(), boxHeight);
            const QFont font = input->hintFont();
            const QRect area = input->hintArea();
            EXPECT_LE(QFontMetrics(font).horizontalAdvance(field.hint), area.width());
            // Drawn once, whole: the ink in the box is the whole hint's ink in that font, inside
            // the room of the box's text.
            const Ink drawn = inkIn(input->grab().toImage(), input->rect().adjusted(3, 3, -3, -3),
                                    ekyc_style::fieldFill);
            const Ink whole =
                inkOfWholeText(field.hint, font, input->palette().placeholderText().color(),
                               ekyc_style::fieldFill);
            EXPECT_NEAR(drawn.span(), whole.span(), 2);
            EXPECT_NEAR(drawn.pixels, whole.pixels, whole.pixels / 6);
            EXPECT_GE(drawn.left, area.left() - 1);
            EXPECT_LE(drawn.right, area.right() + 1);
        }
    }
    screenshots(QStringLiteral("step_four_point_two_hints"));

    click(fields[1].input());
    test_support::commitText(fields[1].input(), QStringLiteral("an.nguyen@example.com"));
    EKycLineEdit* email = fields[1].input();
    EXPECT_EQ(email->text(), QStringLiteral("an.nguyen@example.com"));
    EXPECT_EQ(email->font().pixelSize(), 14);
    EXPECT_EQ(QFontInfo(email->font()).pixelSize(), 14);
    EXPECT_EQ(email->height(), boxHeight);
    EXPECT_EQ(fields[0].input()->height(), boxHeight);
}

}  // namespace
}  // namespace onboarding::testing
