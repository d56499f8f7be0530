// Step two for real: the module on the offscreen platform, a customer registered through step
// one and the one-time password against the sandbox, then the number choice with clicks and the
// keystrokes of a phone keyboard.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

#include "app/navigator.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_edit_text.h"
#include "components/side_scroll_indicator.h"
#include "helpers/navigator_helper.h"
#include "step_one/tests/flow_fixture.h"
#include "step_two/account_list/ekyc_account_list.h"
#include "step_two/ekyc_step_two.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal.h"
#include "step_two/fee_modal/fee_table.h"
#include "step_two/select_buttons/ekyc_step_two_select_buttons.h"
#include "test_support/layout_check.h"
#include "test_support/phone_keyboard.h"
#include "test_support/widget_helpers.h"

namespace onboarding::testing {
namespace {

const QString kSearchPath = QStringLiteral("user-api/lead-auth/private/api/search/special-account");
const QString kSelectPath = QStringLiteral("user-api/lead-auth/private/api/select/special-account");
const QString kGiveUpPath =
    QStringLiteral("user-api/lead-auth/private/api/un-selected/special-account");

TEST(FeeText, ReadsAsTheScheduleShowsIt) {
    struct Case {
        const char* fee;
        bool online;
        const char* shown;
    };
    const Case cases[] = {
        {"0", true, "Miễn phí"},
        {"0", false, "0 VND"},
        {"100000", true, "100 000 VND"},
        {"100000", false, "100 000 VND"},
        {"0.0", true, "0 VND"},
        {"1234567.6", false, "1 234 568 VND"},
        {"999", true, "999 VND"},
        {"abc", true, "abc"},
        {"", false, ""},
        {"1e400", true, "1e400"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EKycAccountList::feeText(QString::fromUtf8(c.fee), c.online),
                  QString::fromUtf8(c.shown))
            << c.fee;
    }
}

TEST(PaidFee, OnlyAZeroAmountIsFree) {
    EXPECT_FALSE(EKycStepTwoNotifier::isPaidFee(QStringLiteral("0")));
    EXPECT_FALSE(EKycStepTwoNotifier::isPaidFee(QStringLiteral("0.0")));
    EXPECT_TRUE(EKycStepTwoNotifier::isPaidFee(QStringLiteral("15000")));
    // A fee the service wrote in no number form still lets the hold move on, as paid.
    EXPECT_TRUE(EKycStepTwoNotifier::isPaidFee(QStringLiteral("miễn phí?")));
}

class StepTwoTest : public FlowTest {
protected:
    // A new customer through step one and the one-time password, on step two.
    void reachStepTwo(const QString& pid = QStringLiteral("001122334455")) {
        start();
        ASSERT_TRUE(registerWith(QStringLiteral("0987654321"), pid));
        confirmOtp(QStringLiteral("123456"));
        ASSERT_TRUE(waitForTop(QStringLiteral("/step_two"))) << topName().toStdString();
    }
    EKycStepTwo* screen() const { return topAs<EKycStepTwo>(); }
    EKycStepTwoNotifier& model() const { return StateModels::of<EKycStepTwoNotifier>(); }
    QJsonObject lastBody(const QString& path) const {
        const auto sent = sandbox->lastRequest(path);
        return sent ? QJsonDocument::fromJson(sent->body).object() : QJsonObject();
    }
    // The control as the screen shows it now (a rebuilt one replaces the old at once).
    template <typename W>
    W* shown(const QString& name) const {
        for (W* widget : screen()->findChildren<W*>(name)) {
            if (widget->isVisible()) {
                return widget;
            }
        }
        return nullptr;
    }
    QString lastEventPayload(const QString& name) const {
        QString payload;
        for (const auto& call : bridge.callsOn(QStringLiteral("event"))) {
            if (call.method == name) {
                payload = call.argument.toText();
            }
        }
        return payload;
    }
    // Lets the layout catch up with the last rebuild before the picture is taken.
    void screenshot(const QString& name) {
        test_support::settle();
        saveScreenshot(name);
    }
    void typeTail(const QString& digits) {
        click(screen()->tailField()->input());
        type(digits);
    }
    QComboBox* combo() const {
        auto* dropDown =
            screen()->findChild<EKycDropDownButton*>(QStringLiteral("ekyc_range_drop_down"));
        return dropDown ? dropDown->comboBox() : nullptr;
    }
    // A finger pressed on the middle of `target`, moved `distance` sideways in eight steps and
    // lifted.
    static void dragSideways(QWidget* target, int distance) {
        const auto send = [target](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton,
                              held, Qt::NoModifier);
            QApplication::sendEvent(target, &event);
        };
        const QPoint start = target->rect().center();
        send(QEvent::MouseButtonPress, start, Qt::LeftButton);
        for (int step = 1; step <= 8; ++step) {
            send(QEvent::MouseMove, start + QPoint(distance * step / 8, 0), Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, start + QPoint(distance, 0), Qt::NoButton);
        test_support::settle();
    }
    bool searchFound() {
        click(screen()->mainButton());
        return waitFor([&] { return !model().selectButtonModels().empty(); });
    }
};

TEST_F(StepTwoTest, PhoneNumberBecomesTheAccountAndStepThreeOpens) {
    reachStepTwo();
    screenshot(QStringLiteral("step_two"));
    EXPECT_EQ(screen()->mainButton()->text(), QStringLiteral("Tiếp tục"));
    click(screen()->mainButton());
    // A second press while the hold is on its way sends nothing more.
    click(screen()->mainButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    EXPECT_EQ(sandbox->requests(kSelectPath).size(), 1);
    EXPECT_EQ(lastBody(kSelectPath).value(QStringLiteral("accountNumber")).toString(),
              QStringLiteral("0987654321"));
    EXPECT_TRUE(lastBody(kSelectPath).value(QStringLiteral("isPhone")).toBool());
    EXPECT_EQ(
        lastEventPayload(QStringLiteral("REGISTER_VUVEDA_NUMBER_INPUT")),
        QStringLiteral(
            R"({"dataArray": [{"account_type": "lucky_account"},{"account_length": "10"}]})"));
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_VUVEDA_NUMBER_INPUT_INS_ADJ")), 1);
    // The model was cleared for a customer who comes back.
    EXPECT_FALSE(model().isLoading());
    EXPECT_TRUE(model().isPhoneNumberType());
}

TEST_F(StepTwoTest, TailDigitsPickTheRangeAndTheSearchFillsTabsAndRows) {
    reachStepTwo();
    typeTail(QStringLiteral("68"));
    // The focus in the tail field chose the tail kind: the range appears, the button searches.
    EXPECT_FALSE(model().isPhoneNumberType());
    EXPECT_EQ(screen()->mainButton()->text(), QStringLiteral("Tìm kiếm"));
    auto* range = screen()->findChild<EKycDropDownButton*>(QStringLiteral("ekyc_range_drop_down"));
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->shownTitle(), QStringLiteral("3 đến 6 số"));
    type(QStringLiteral("68686"));
    EXPECT_EQ(model().selectedTailNumberTypeIndex(), 1);
    test_support::pressBackspace(screen()->tailField()->input(), 5);
    EXPECT_EQ(model().selectedTailNumberTypeIndex(), 0);
    EXPECT_EQ(screen()->tailField()->input()->text(), QStringLiteral("68"));

    // A range picked by hand holds until the field changes again.
    QComboBox* combo = screen()
                           ->findChild<EKycDropDownButton*>(QStringLiteral("ekyc_range_drop_down"))
                           ->comboBox();
    combo->setCurrentIndex(1);
    combo->activated(1);
    EXPECT_EQ(model().selectedTailNumberTypeIndex(), 1);

    ASSERT_TRUE(searchFound());
    EXPECT_EQ(lastBody(kSearchPath).value(QStringLiteral("range")).toString(),
              QStringLiteral("7-9"));
    EXPECT_EQ(lastBody(kSearchPath).value(QStringLiteral("suffix")).toString(),
              QStringLiteral("68"));
    ASSERT_TRUE(waitFor([&] { return screen()->lengthTabs()->tabs().size() == 3; }));
    screenshot(QStringLiteral("step_two_results"));

    EXPECT_TRUE(screen()->lengthTabs()->tabs()[0]->isSelectedTab());
    EXPECT_EQ(screen()->lengthTabs()->tabs()[0]->text(), QStringLiteral("TK 7 ký tự"));
    EXPECT_EQ(screen()->accountList()->rowButtons().size(), 3u);

    // The second tab shows only the eight-digit numbers.
    click(screen()->lengthTabs()->tabs()[1]);
    EXPECT_EQ(model().getCurrentSelectedAccountLength(), 8);
    EXPECT_TRUE(test_support::showsText(screen(), model().accountListModels()[3].accountNumber));
    EXPECT_FALSE(test_support::showsText(screen(), model().accountListModels()[0].accountNumber));

    const EKycAccountListModel chosen = model().accountListModels()[3];
    click(screen()->accountList()->rowButtons()[0]);
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    EXPECT_EQ(lastBody(kSelectPath).value(QStringLiteral("accountNumber")).toString(),
              chosen.accountNumber);
    EXPECT_FALSE(lastBody(kSelectPath).value(QStringLiteral("isPhone")).toBool());
    EXPECT_EQ(lastEventPayload(QStringLiteral("REGISTER_VUVEDA_CHOOSE_ACCOUNT")),
              QStringLiteral(R"({"dataArray": [{"luckyaccount_paid": "yes"}]})"));
}

// Every row shows the whole number and the whole fee under their titles, on a phone of 390 and
// of 320 points: the longest numbers (free, "0 VND" struck), eight digits at "2 000 000 VND",
// and four digits at the dearest fees.
TEST_F(StepTwoTest, ResultRowsShowTheWholeNumberAndFeeUnderTheirTitles) {
    struct Case {
        int range;
        int tab;
        int length;
    };
    reachStepTwo();
    typeTail(QStringLiteral("6868"));
    for (const Case& c : {Case{3, 0, 13}, Case{1, 1, 8}, Case{0, 0, 4}}) {
        SCOPED_TRACE(c.length);
        combo()->setCurrentIndex(c.range);
        combo()->activated(c.range);
        sandbox->clearRequests();
        ASSERT_TRUE(searchFound());
        ASSERT_TRUE(waitFor([&] { return !sandbox->requests(kSearchPath).isEmpty(); }));
        ASSERT_GT(screen()->lengthTabs()->tabs().size(), static_cast<std::size_t>(c.tab));
        click(screen()->lengthTabs()->tabs()[c.tab]);
        ASSERT_EQ(model().getCurrentSelectedAccountLength(), c.length);
        ASSERT_FALSE(screen()->accountList()->rowButtons().empty());
        for (const int width : {390, 320}) {
            SCOPED_TRACE(width);
            module->view()->resize(width, 844);
            test_support::settle();
            screenshot(QStringLiteral("step_two_results_%1_%2").arg(c.length).arg(width));
            auto* table = screen()->accountList()->findChild<QWidget*>("ekyc_account_table");
            ASSERT_NE(table, nullptr);
            const auto* numberTitle = table->findChild<QLabel*>("ekyc_account_number_title");
            const auto* feeTitle = table->findChild<QLabel*>("ekyc_account_fee_title");
            const int feeColumn = feeTitle->mapTo(table, QPoint(0, 0)).x();
            const QRect tableRect = table->rect();
            int numbers = 0;
            int fees = 0;
            for (const QLabel* label : table->findChildren<QLabel*>()) {
                if (label->text().isEmpty()) {
                    continue;  // the row's picture
                }
                SCOPED_TRACE(label->text().toStdString());
                const QRect inside = label->contentsRect();
                const QFontMetrics metrics(label->font());
                if (label->wordWrap()) {
                    // A title may wrap between words, never inside one, and stays in its band.
                    const QRect needed =
                        metrics.boundingRect(QRect(0, 0, inside.width(), 1000),
                                             Qt::TextWordWrap | Qt::AlignLeft, label->text());
                    EXPECT_LE(needed.width(), inside.width());
                    EXPECT_LE(needed.height(), inside.height());
                } else {
                    EXPECT_LE(metrics.horizontalAdvance(label->text()), inside.width());
                }
                const QRect place(label->mapTo(table, QPoint(0, 0)), label->size());
                EXPECT_TRUE(tableRect.contains(place));
                const bool isFee = label->text().endsWith(QStringLiteral(" VND")) ||
                                   label->text() == QStringLiteral("Miễn phí");
                const bool isNumber =
                    label->text().size() == c.length && label->text().endsWith("6868");
                if (isFee) {
                    ++fees;
                    EXPECT_GE(place.left(), feeColumn);
                } else if (isNumber) {
                    ++numbers;
                    EXPECT_GE(place.left(), numberTitle->mapTo(table, QPoint(0, 0)).x());
                    EXPECT_LT(place.right(), feeColumn);
                }
                if (isNumber || (isFee && !label->font().strikeOut())) {
                    // Shrunk to fit a narrow phone, but still read at a glance.
                    EXPECT_GE(label->font().pixelSize(), 11);
                }
            }
            const auto rows = static_cast<int>(screen()->accountList()->rowButtons().size());
            EXPECT_EQ(numbers, rows);
            EXPECT_EQ(fees, 2 * rows);
        }
    }
}

// A customer who held a number and comes back from step three finds the cleared choice on the
// screen, and what the button then sends is what the screen shows.
TEST_F(StepTwoTest, ReturningFromStepThreeShowsTheClearedChoice) {
    reachStepTwo();
    typeTail(QStringLiteral("686"));
    ASSERT_TRUE(searchFound());
    click(screen()->accountList()->rowButtons()[0]);
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    NavigatorHelper::popUntil(top(), QStringLiteral("/step_two"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_two")));
    test_support::settle();
    EXPECT_TRUE(screen()->tailField()->input()->text().isEmpty());
    EXPECT_EQ(screen()->mainButton()->text(), QStringLiteral("Tiếp tục"));
    EXPECT_TRUE(screen()->lengthTabs()->tabs().empty());
    EXPECT_TRUE(screen()->accountList()->rowButtons().empty());
    EXPECT_EQ(screen()->findChild<EKycDropDownButton*>(QStringLiteral("ekyc_range_drop_down")),
              nullptr);
    sandbox->clearRequests();
    click(screen()->mainButton());
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    EXPECT_TRUE(lastBody(kSelectPath).value(QStringLiteral("isPhone")).toBool());
}

// The range list is as wide as the module's view less 82, marks the chosen range, and the wheel
// does not change it; the system back action returns to step one like the back arrow.
TEST_F(StepTwoTest, RangeListFollowsTheViewAndBackReturnsToStepOne) {
    reachStepTwo();
    typeTail(QStringLiteral("68"));
    QComboBox* range = combo();
    ASSERT_NE(range, nullptr);
    range->showPopup();
    test_support::settle();
    EXPECT_EQ(range->view()->visualRect(range->model()->index(0, 0)).width(),
              module->view()->width() - 82);
    range->hidePopup();
    const QFont chosen = range->itemData(0, Qt::FontRole).value<QFont>();
    EXPECT_EQ(chosen.weight(), QFont::DemiBold);
    EXPECT_FALSE(range->itemData(1, Qt::FontRole).isValid());

    QWheelEvent wheel(QPointF(5, 5), range->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(range, &wheel);
    test_support::settle();
    EXPECT_EQ(model().selectedTailNumberTypeIndex(), 0);
    EXPECT_EQ(combo()->currentIndex(), 0);

    QTest::keyClick(module->view(), Qt::Key_Escape);
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_one")));
    EXPECT_EQ(NavigatorHelper::routingHistory(), QStringList{"/step_one"});
}

// Tabs wider than a small phone scroll under the finger, with no bar: a drag moves the row and
// presses no tab, as does a wheel turned with Shift held; a tap still presses one.
TEST_F(StepTwoTest, LengthTabsScrollByDraggingWithoutABar) {
    reachStepTwo();
    module->view()->resize(320, 844);
    typeTail(QStringLiteral("6868"));
    combo()->setCurrentIndex(3);
    combo()->activated(3);
    ASSERT_TRUE(searchFound());
    test_support::settle();
    EKycStepTwoSelectButtons* row = screen()->lengthTabs();
    ASSERT_EQ(row->tabs().size(), 3u);
    QScrollBar* sideways = row->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the three tabs are wider than the phone";
    for (const QScrollBar* bar : row->findChildren<QScrollBar*>()) {
        EXPECT_FALSE(bar->isVisible());
    }
    EXPECT_EQ(row->viewport()->height(), row->height() - row->frameWidth() * 2);

    dragSideways(row->tabs()[1], -80);
    const int dragged = sideways->value();
    EXPECT_GT(dragged, 0);
    EXPECT_EQ(model().getCurrentSelectedAccountLength(), 13) << "the drag pressed no tab";
    // A wheel turned back with Shift held over the row (over a tab) scrolls it back.
    QWidget* window = row->window();
    const QPoint middle = row->viewport()->mapTo(window, row->viewport()->rect().center());
    ASSERT_TRUE(qobject_cast<EKycStepTwoSelectButtonAction*>(window->childAt(middle)));
    test_support::turnWheel(row->viewport(), QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_LT(sideways->value(), dragged);
    EXPECT_EQ(model().getCurrentSelectedAccountLength(), 13);

    click(screen()->lengthTabs()->tabs()[1]);
    EXPECT_EQ(model().getCurrentSelectedAccountLength(), 14);
}

// Typed keys that a number keyboard has no key for do not reach the tail field; a paste does.
TEST_F(StepTwoTest, TheTailFieldTakesTypedDigitsOnly) {
    reachStepTwo();
    click(screen()->tailField()->input());
    test_support::typeCharacters(screen()->tailField()->input(), QStringLiteral("ab 12+x3"));
    EXPECT_EQ(screen()->tailField()->input()->text(), QStringLiteral("123"));
    EXPECT_EQ(model().tailNumber(), QStringLiteral("123"));
    test_support::commitText(screen()->tailField()->input(), QStringLiteral("a4"));
    EXPECT_EQ(model().tailNumber(), QStringLiteral("123a4"));
}

// Each of the step's requests, asked for twice while the first is out, reaches the service once.
TEST_F(StepTwoTest, EachRequestAskedTwiceIsSentOnce) {
    reachStepTwo();
    const QByteArray refused = R"({"status":"FAIL","code":"X","message":"Không được"})";
    const auto idle = [&] { return !model().isRequestInFlight(); };
    const std::vector<std::pair<QString, std::function<void()>>> requests = {
        {kSelectPath, [&] { model().searchSpecialAccount(screen()); }},  // the phone number
        {kGiveUpPath, [&] { model().uselectedSpecialAccount(screen()); }},
        {kSearchPath,
         [&] {
             model().setSpecialNumberType(EKycStepTwoNotifier::kTailNumberType);
             model().setTailNumber(QStringLiteral("686"));
             model().searchSpecialAccount(screen());
         }},
    };
    for (const auto& request : requests) {
        const QString& path = request.first;
        const auto& ask = request.second;
        SCOPED_TRACE(path.toStdString());
        sandbox->setFault(path, test_support::SandboxFault::answer(200, refused).once());
        sandbox->clearRequests();
        ask();
        ask();
        ASSERT_TRUE(waitFor([&] { return !sandbox->requests(path).isEmpty() && idle(); }));
        EXPECT_EQ(sandbox->requests(path).size(), 1);
        EXPECT_EQ(topName(), QStringLiteral("/step_two"));
    }
}

TEST_F(StepTwoTest, PastedLongTextIsCutAndThePhoneChoiceClearsTheSearch) {
    reachStepTwo();
    click(screen()->tailField()->input());
    test_support::commitText(screen()->tailField()->input(),
                             QStringLiteral("12ab345678901234567😀"));
    EXPECT_EQ(model().tailNumber().size(), 15);
    EXPECT_EQ(model().selectedTailNumberTypeIndex(), 3);
    // Letters reach the service as typed; it refuses them and the screen stays usable.
    click(screen()->mainButton());
    ASSERT_TRUE(waitFor(
        [&] { return sandbox->lastRequest(kSearchPath).has_value() && !model().isLoading(); }));
    EXPECT_TRUE(model().selectButtonModels().empty());

    test_support::pressBackspace(screen()->tailField()->input(), 15);
    typeTail(QStringLiteral("686"));
    ASSERT_TRUE(searchFound());
    click(shown<QWidget>(QStringLiteral("ekyc_phone_choice")));
    EXPECT_TRUE(model().isPhoneNumberType());
    EXPECT_TRUE(screen()->lengthTabs()->tabs().empty());
    EXPECT_TRUE(screen()->accountList()->rowButtons().empty());
    EXPECT_TRUE(screen()->tailField()->input()->text().isEmpty());
    EXPECT_EQ(screen()->mainButton()->text(), QStringLiteral("Tiếp tục"));
}

TEST_F(StepTwoTest, FailedRequestsLeaveEveryControlUsable) {
    reachStepTwo();
    sandbox->setFault(kSelectPath, test_support::SandboxFault::http500());
    click(screen()->mainButton());
    ASSERT_TRUE(waitFor(
        [&] { return toastText() == QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau"); }));
    EXPECT_FALSE(model().isLoading());
    EXPECT_FALSE(screen()->mainButton()->isLoading());
    EXPECT_EQ(topName(), QStringLiteral("/step_two"));

    sandbox->setFault(kGiveUpPath, test_support::SandboxFault::drop());
    click(shown<QPushButton>(QStringLiteral("ekyc_give_up_link")));
    ASSERT_TRUE(waitFor([&] {
        return !model().isLoadingUnselectedAccount() && sandbox->lastRequest(kGiveUpPath);
    }));
    ASSERT_NE(shown<QPushButton>(QStringLiteral("ekyc_give_up_link")), nullptr);
    EXPECT_EQ(eventsNamed(QStringLiteral("REGISTER_VUVEDA_NUMBER_INPUT")), 0);

    // Once the service answers again, the same controls work.
    sandbox->clearFaults();
    click(shown<QPushButton>(QStringLiteral("ekyc_give_up_link")));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_three")));
    EXPECT_EQ(lastEventPayload(QStringLiteral("REGISTER_VUVEDA_NUMBER_INPUT_INS_ADJ")),
              QStringLiteral(
                  R"({"dataArray": [{"account_type": "normal_account"},{"account_length": ""}]})"));
}

TEST_F(StepTwoTest, AnAnswerAfterTheCustomerLeftNeitherNavigatesNorToasts) {
    reachStepTwo();
    sandbox->setFault(kSelectPath,
                      test_support::SandboxFault::delayed(std::chrono::milliseconds(600)));
    click(screen()->mainButton());
    ASSERT_TRUE(model().isLoading());
    QPointer<QWidget> gone = screen();
    NavigatorHelper::popUntil(screen(), QStringLiteral("/step_one"));
    ASSERT_TRUE(waitForTop(QStringLiteral("/step_one")));
    ASSERT_TRUE(waitFor([&] { return gone.isNull(); }));
    // The request ended with its screen (destroyed above, the exchange with it): a new step-two
    // screen could send again, and nothing of the old one can answer.
    ASSERT_TRUE(waitFor([&] { return !model().isLoading(); }, 5000));
    QCoreApplication::processEvents();
    EXPECT_EQ(topName(), QStringLiteral("/step_one"));
    EXPECT_TRUE(toastText().isEmpty());
}

// A host may end the view, or the whole module, inside any event that an answer of step two
// sends it: nothing of what went is touched afterwards (the sanitizers would say so) nor pushed,
// and a model that stands has ended its request.
TEST_F(StepTwoTest, AHostThatEndsTheViewOrTheModuleInsideAnAnswersEventIsLeftAlone) {
    struct Case {
        const char* request;
        const char* event;
        OnDismiss ends;
        std::function<void()> press;
        // The events the host receives from the press on, in order.
        QStringList sent;
    };
    const auto keepThePhoneNumber = [this] { click(screen()->mainButton()); };
    const auto searchTheTail = [this] {
        typeTail(QStringLiteral("686"));
        click(screen()->mainButton());
    };
    const auto chooseAFoundNumber = [this] {
        typeTail(QStringLiteral("686"));
        ASSERT_TRUE(searchFound());
        ASSERT_FALSE(screen()->accountList()->rowButtons().empty());
        click(screen()->accountList()->rowButtons().front());
    };
    const auto giveUp = [this] { click(shown<QPushButton>(QStringLiteral("ekyc_give_up_link"))); };
    const QStringList both = {"REGISTER_VUVEDA_NUMBER_INPUT",
                              "REGISTER_VUVEDA_NUMBER_INPUT_INS_ADJ"};
    // A module that has gone sends the host nothing more.
    const QStringList first = {"REGISTER_VUVEDA_NUMBER_INPUT"};
    const QStringList chosen = both + QStringList{"REGISTER_VUVEDA_CHOOSE_ACCOUNT"};
    const Case cases[] = {
        {"phone number", "REGISTER_VUVEDA_NUMBER_INPUT", OnDismiss::deletesTheView,
         keepThePhoneNumber, both},
        {"phone number", "REGISTER_VUVEDA_NUMBER_INPUT", OnDismiss::deletesTheModule,
         keepThePhoneNumber, first},
        {"search", "REGISTER_VUVEDA_NUMBER_INPUT", OnDismiss::deletesTheView, searchTheTail, both},
        {"search", "REGISTER_VUVEDA_NUMBER_INPUT", OnDismiss::deletesTheModule, searchTheTail,
         first},
        {"choice", "REGISTER_VUVEDA_CHOOSE_ACCOUNT", OnDismiss::deletesTheView, chooseAFoundNumber,
         chosen},
        {"choice", "REGISTER_VUVEDA_CHOOSE_ACCOUNT", OnDismiss::deletesTheModule,
         chooseAFoundNumber, chosen},
        {"give up", "REGISTER_VUVEDA_NUMBER_INPUT", OnDismiss::deletesTheView, giveUp, both},
        {"give up", "REGISTER_VUVEDA_NUMBER_INPUT", OnDismiss::deletesTheModule, giveUp, first},
    };
    bool firstCase = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.request) + ", the host deletes " +
                     (c.ends == OnDismiss::deletesTheView ? "the view" : "the module"));
        if (!firstCase) {
            module.reset();
            test_support::settle();
            ASSERT_NO_FATAL_FAILURE(startFromNothing(*sandbox));
            bridge.clearCalls();
        }
        firstCase = false;
        ASSERT_NO_FATAL_FAILURE(reachStepTwo());
        const QStringList sent =
            pressWhileTheHostEndsInside(QString::fromLatin1(c.event), c.ends, c.press);
        ASSERT_TRUE(hostEnded);
        EXPECT_EQ(sent.join(' ').toStdString(), c.sent.join(' ').toStdString());
        EXPECT_EQ(module == nullptr, c.ends == OnDismiss::deletesTheModule);
        EXPECT_EQ(NavigatorHelper::routingHistory().join(QLatin1Char(' ')).toStdString(),
                  historyWhenHostEnded.join(QLatin1Char(' ')).toStdString());
        if (module) {
            EXPECT_FALSE(model().isRequestInFlight());
            EXPECT_FALSE(model().isLoading());
        }
    }
}

TEST_F(StepTwoTest, FeePageShowsTheScheduleAndClosesWithoutTouchingTheHistory) {
    reachStepTwo();
    const QStringList history = NavigatorHelper::routingHistory();
    for (int opening = 0; opening < 2; ++opening) {
        click(screen()->findChild<QPushButton*>(QStringLiteral("ekyc_fee_link")));
        auto* page = Navigator::primary()->topRoute()->widget();
        ASSERT_TRUE(qobject_cast<FeeDetailModal*>(page));
        for (int row = 1; row <= 4; ++row) {
            EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("fee_row_%1").arg(row)), nullptr);
        }
        EXPECT_TRUE(test_support::showsText(
            page, QStringLiteral("Miễn phí số ngày sinh\n12121996\n2828282\n666555666")));
        if (opening == 0) {
            screenshot(QStringLiteral("fee_page"));
        }
        click(page->findChild<QPushButton*>(QStringLiteral("fee_modal_close")));
        test_support::settle();
        EXPECT_EQ(topName(), QStringLiteral("/step_two"));
        EXPECT_EQ(NavigatorHelper::routingHistory(), history);
    }
}

// The fee table on phones of 320 x 568 and 390 x 844, at the schedule's sizes (the box as wide
// as the screen less 36, bands 73 high, pills 100 x 30): every text whole in its cell on its own
// lines, and nothing outside the window but the part of the table that lies past the box's
// edge. Where the columns need more than the box (at 320) the table scrolls sideways, titles and
// rows together, and a drag across it brings every cell whole into view; at 390 they fit.
TEST_F(StepTwoTest, FeeTableShowsEveryCellWholeAndScrollsSidewaysOnANarrowPhone) {
    reachStepTwo();
    click(screen()->findChild<QPushButton*>(QStringLiteral("ekyc_fee_link")));
    auto* page = qobject_cast<FeeDetailModal*>(Navigator::primary()->topRoute()->widget());
    ASSERT_NE(page, nullptr);
    auto* table = page->findChild<FeeTable*>();
    ASSERT_NE(table, nullptr);
    QWidget* content = table->widget();
    QList<QWidget*> cells;
    for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!child->objectName().startsWith(QStringLiteral("fee_row_"))) {
            cells << child;
        }
    }
    ASSERT_EQ(cells.size(), 3 + 3 * 4);
    const QString cellNames = QStringLiteral("fee_table_content");

    for (const QSize phone : {QSize(320, 568), QSize(390, 844)}) {
        SCOPED_TRACE(phone.width());
        module->view()->resize(phone);
        test_support::settle();
        screenshot(QStringLiteral("fee_table_%1").arg(phone.width()));
        EXPECT_EQ((test_support::textsCut(module->view()) + test_support::inkCut(module->view()))
                      .join('\n')
                      .toStdString(),
                  "");
        for (const QLabel* label : content->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->wordWrap()) << label->text().toStdString();
        }
        EXPECT_EQ(table->width(), phone.width() - 36);
        for (int row = 1; row <= 4; ++row) {
            EXPECT_EQ(content->findChild<QWidget*>(QStringLiteral("fee_row_%1").arg(row))->height(),
                      73);
        }
        const QList<QLabel*> pills = content->findChildren<QLabel*>(QStringLiteral("fee_pill"));
        EXPECT_EQ(pills.size(), 4);
        for (const QLabel* pill : pills) {
            EXPECT_EQ(pill->size(), QSize(100, 30)) << pill->text().toStdString();
        }
        for (const QString& fault : test_support::widgetsOutsideWindow(page)) {
            EXPECT_TRUE(fault.contains(cellNames)) << fault.toStdString();
        }

        QScrollBar* sideways = table->horizontalScrollBar();
        const bool scrolls = sideways->maximum() > 0;
        EXPECT_EQ(scrolls, phone.width() == 320);
        EXPECT_EQ(content->height(), table->viewport()->height()) << "nothing scrolls up or down";
        QSet<const QWidget*> seenWhole;
        const auto look = [&] {
            for (const QWidget* cell : cells) {
                if (test_support::widgetsOutsideWindow(cell).isEmpty()) {
                    seenWhole.insert(cell);
                }
            }
        };
        look();
        if (scrolls) {
            // The titles go with the rows.
            dragSideways(cells.first(), -content->width());
            EXPECT_EQ(sideways->value(), sideways->maximum());
            screenshot(QStringLiteral("fee_table_%1_scrolled").arg(phone.width()));
            look();
            dragSideways(cells.last(), content->width());
            EXPECT_EQ(sideways->value(), 0);
        }
        for (const QWidget* cell : cells) {
            const auto* label = qobject_cast<const QLabel*>(cell);
            EXPECT_TRUE(seenWhole.contains(cell))
                << (label ? label->text() : QStringLiteral("a fee pill")).toStdString();
        }
    }
}

// On a phone of 320 the fee table opens at its left with a thin indicator over its bottom edge
// that shows it goes on; the indicator takes no touch, and follows a drag, a sideways wheel and
// a wheel turned with Shift held (a plain turn scrolls nothing sideways). At 390 the table fits
// and shows none.
TEST_F(StepTwoTest, FeeTableShowsThatItGoesOnAndTheWheelWithShiftScrollsIt) {
    reachStepTwo();
    module->view()->resize(320, 568);
    test_support::settle();
    click(screen()->findChild<QPushButton*>(QStringLiteral("ekyc_fee_link")));
    auto* page = qobject_cast<FeeDetailModal*>(Navigator::primary()->topRoute()->widget());
    ASSERT_NE(page, nullptr);
    auto* table = page->findChild<FeeTable*>();
    ASSERT_NE(table, nullptr);
    auto* indicator = table->findChild<SideScrollIndicator*>();
    ASSERT_NE(indicator, nullptr);
    test_support::settle();
    screenshot(QStringLiteral("fee_table_indicator_320"));
    QScrollBar* sideways = table->horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0);
    EXPECT_EQ(sideways->value(), 0);
    EXPECT_EQ(table->height(), 46 + 4 * 73);

    ASSERT_TRUE(indicator->isVisible());
    const QRect track(indicator->mapTo(table, QPoint(0, 0)), indicator->size());
    EXPECT_TRUE(table->rect().contains(track));
    EXPECT_GE(track.top(), table->height() - 8) << "over the bottom edge";
    EXPECT_LE(track.height(), 4);
    const auto thumbIn = [&] { return indicator->thumb().translated(track.topLeft()); };
    const QRect opened = thumbIn();
    EXPECT_EQ(opened.left(), track.left());
    // As long beside the track as the part in view beside the whole row.
    EXPECT_NEAR(opened.width(),
                track.width() * table->viewport()->width() / table->widget()->width(), 1);
    // Drawn: greyer than the band it lies over.
    const QImage shown = table->grab().toImage();
    EXPECT_LT(shown.pixelColor(opened.center()).lightness() + 40,
              shown.pixelColor(opened.center() - QPoint(0, 8)).lightness());
    EXPECT_NE(table->childAt(opened.center()), indicator) << "a touch on it reaches the row";

    // Turned over the middle of the table, where a cell lies.
    QWidget* middle = table->viewport();
    test_support::turnWheel(middle, QPoint(0, -120), Qt::NoModifier);
    EXPECT_EQ(sideways->value(), 0);
    test_support::turnWheel(middle, QPoint(0, -120), Qt::ShiftModifier);
    const int wheeled = sideways->value();
    EXPECT_GT(wheeled, 0);
    EXPECT_GT(thumbIn().left(), opened.left());
    test_support::turnWheel(middle, QPoint(0, 120), Qt::ShiftModifier);
    EXPECT_EQ(sideways->value(), 0);
    EXPECT_EQ(thumbIn(), opened);
    test_support::turnWheel(middle, QPoint(-120, 0), Qt::NoModifier);
    EXPECT_EQ(sideways->value(), wheeled) << "a sideways turn steps as far";

    dragSideways(table->widget()->findChildren<QLabel*>().first(), -table->widget()->width());
    EXPECT_EQ(sideways->value(), sideways->maximum());
    EXPECT_EQ(thumbIn().right(), track.right());
    screenshot(QStringLiteral("fee_table_indicator_320_scrolled"));

    module->view()->resize(390, 844);
    test_support::settle();
    EXPECT_EQ(sideways->maximum(), 0);
    EXPECT_FALSE(indicator->isVisible());
}

// The close word of the fee page is drawn white over the dark overlay at both phone sizes: a
// label inside a button keeps the colour it was given.
TEST_F(StepTwoTest, FeePageCloseWordIsWhiteOverTheOverlay) {
    reachStepTwo();
    click(screen()->findChild<QPushButton*>(QStringLiteral("ekyc_fee_link")));
    auto* page = qobject_cast<FeeDetailModal*>(Navigator::primary()->topRoute()->widget());
    ASSERT_NE(page, nullptr);
    auto* close = page->findChild<QPushButton*>(QStringLiteral("fee_modal_close"));
    ASSERT_NE(close, nullptr);
    QLabel* word = nullptr;
    for (QLabel* label : close->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("Đóng")) {
            word = label;
        }
    }
    ASSERT_NE(word, nullptr);
    for (const QSize phone : {QSize(390, 844), QSize(320, 568)}) {
        SCOPED_TRACE(phone.width());
        module->view()->resize(phone);
        test_support::settle();
        const QImage shown = module->view()->grab().toImage();
        const QRect box(word->mapTo(module->view(), QPoint(0, 0)), word->size());
        int white = 0;
        int nearBlack = 0;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                white += pixel.red() >= 240 && pixel.green() >= 240 && pixel.blue() >= 240;
                nearBlack += std::max({pixel.red(), pixel.green(), pixel.blue()}) < 24;
            }
        }
        EXPECT_GT(white, 15);
        EXPECT_EQ(nearBlack, 0);
    }
}

}  // namespace
}  // namespace onboarding::testing
