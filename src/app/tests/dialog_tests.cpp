// Alerts, dialogs and pickers that are never recorded in the route-name history, driven through
// a running module offscreen with real clicks and key presses.
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "app/page_shell.h"
#include "components/ekyc_alert_dialog.h"
#include "helpers/manual_clock.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "test_support/layout_check.h"
#include "test_support/screenshot.h"
#include "tests/module_fixture.h"

namespace onboarding {
namespace {

using History = QStringList;

// A page of the kind the capture and step-four screens are: its content inside its own shell,
// with a box that opens a picker as a chooser does.
class ShellPage : public QWidget {
public:
    explicit ShellPage(QWidget* parent) : QWidget(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        shell = new PageShell(this);
        column->addWidget(shell);
        auto* content = new QVBoxLayout(shell->content());
        chooser = new QPushButton(QStringLiteral("Chọn tỉnh"), shell->content());
        content->addWidget(chooser);
        content->addStretch(1);
    }
    PageShell* shell;
    QPushButton* chooser;
};

// A full-screen picker: a back row that leaves without a choice and one row per entry.
class Picker : public QWidget {
public:
    Picker(const QStringList& entries, QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        auto* column = new QVBoxLayout(this);
        back = new QPushButton(QStringLiteral("Quay lại"), this);
        column->addWidget(back);
        connect(back, &QPushButton::clicked, this, [this] { closeUnrecorded(back); });
        for (const QString& entry : entries) {
            auto* row = new QPushButton(entry, this);
            row->setObjectName(entry);
            column->addWidget(row);
            connect(row, &QPushButton::clicked, this,
                    [row, entry] { closeUnrecorded(row, entry); });
            rows << row;
        }
        column->addStretch(1);
    }
    QPushButton* back;
    QList<QPushButton*> rows;
};

class DialogTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        start();
        openStepOne();
        NavigatorHelper::pushNamed(top(), QStringLiteral("/step_two"));
        test_support::settle();
        ASSERT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));
    }

    EKycAlertDialog* findAlert(const QString& key) const {
        return module->view()->findChild<EKycAlertDialog*>(key);
    }
    // A press on the dimmed barrier, outside the alert's box.
    void tapOutside(EKycAlertDialog* alert) {
        const QPoint outside(alert->width() / 2, alert->box()->geometry().bottom() + 30);
        ASSERT_FALSE(alert->box()->geometry().contains(outside));
        test_support::click(alert, outside);
        test_support::settle();
    }
    QPushButton* button(QWidget* root, const QString& text) const {
        for (auto* b : root->findChildren<QPushButton*>()) {
            if (b->text() == text) {
                return b;
            }
        }
        return nullptr;
    }

    ShellPage* openShellPage() {
        ShellPage* page = nullptr;
        navigator()->push(std::make_unique<Route>(RouteSettings{}, [&](QWidget* parent) {
            page = new ShellPage(parent);
            return page;
        }));
        test_support::settle();
        return page;
    }
    Picker* openPicker(QWidget* from, const QStringList& entries, QList<QVariant>* results) {
        Picker* picker = nullptr;
        PageShell::openPicker(
            from,
            [&](QWidget* parent) {
                picker = new Picker(entries, parent);
                return picker;
            },
            [results](const QVariant& result) { results->append(result); });
        test_support::settle();
        return picker;
    }
};

TEST_F(DialogTest, ModalAlertIgnoresATapOutsideAndClosesThroughItsActionOnly) {
    int pressed = 0;
    EKycAlertDialog::openModal(top(), QStringLiteral("alert_dialog_modal"),
                               QStringLiteral("Vui lòng chọn một loại thẻ"),
                               {{QStringLiteral("Đồng ý"), [&] { ++pressed; }}});
    test_support::settle();
    EKycAlertDialog* alert = findAlert(QStringLiteral("alert_dialog_modal"));
    ASSERT_TRUE(alert);
    EXPECT_FALSE(alert->closesOnTapOutside());
    for (const int width : {390, 320}) {
        module->view()->resize(width, 844);
        test_support::settle();
        test_support::saveScreenshot(module->view(), QStringLiteral("modal_alert_%1").arg(width));
    }
    const auto routesBefore = navigator()->routes().size();

    tapOutside(alert);
    EXPECT_EQ(findAlert(QStringLiteral("alert_dialog_modal")), alert);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(navigator()->routes().size(), routesBefore);
    EXPECT_EQ(pressed, 0);

    test_support::click(button(alert, QStringLiteral("Đồng ý")));
    test_support::settle();
    EXPECT_EQ(pressed, 1);
    EXPECT_FALSE(findAlert(QStringLiteral("alert_dialog_modal")));
    EXPECT_EQ(topName(), QStringLiteral("/step_two"));
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));
}

// The module's alerts with two actions (the face video's refusal or time-out, the registration's
// phone change), short bodies and long ones, and one with three actions: on a small phone and a
// common one every action stands inside the box as high as it asks to be, and no text of the
// box is cut.
TEST_F(DialogTest, EveryActionOfAnAlertIsWholeInsideItsBox) {
    const QString phoneChange = QStringLiteral(
        "Quý khách đã có bản ghi trước đó với số điện thoại 0912345678, quý "
        "khách có chắc muốn thay đổi số điện thoại không?");
    struct Case {
        QString key;
        QString body;
        QStringList actions;
    };
    const QStringList videoActions{QStringLiteral("Thử lại"), QStringLiteral("Bỏ qua")};
    const std::vector<Case> cases = {
        {"alert_dialog_video_error", QStringLiteral("Khuôn mặt không khớp"), videoActions},
        {"alert_dialog_video_error", QStringLiteral("Time out"), videoActions},
        {"alert_dialog_video_error",
         QStringLiteral("Không nhận diện được khuôn mặt, vui lòng thử lại"), videoActions},
        {"alert_dialog_lead_02",
         phoneChange,
         {QStringLiteral("Sử dụng SĐT mới"), QStringLiteral("Tiếp tục sử dụng SĐT cũ")}},
        {"alert_dialog_long", phoneChange.repeated(12), videoActions},
        {"alert_dialog_three",
         QStringLiteral("Time out"),
         {QStringLiteral("Thử lại"), QStringLiteral("Bỏ qua"), QStringLiteral("Đóng")}},
    };
    for (const Case& c : cases) {
        std::vector<EKycAlertDialog::Action> actions;
        for (const QString& text : c.actions) {
            actions.push_back({text, {}});
        }
        EKycAlertDialog* alert = EKycAlertDialog::openModal(top(), c.key, c.body, actions);
        ASSERT_TRUE(alert);
        for (const QSize phone : {QSize(320, 568), QSize(390, 844)}) {
            SCOPED_TRACE(QStringLiteral("%1 \"%2\" at %3 x %4")
                             .arg(c.key, c.body.left(30))
                             .arg(phone.width())
                             .arg(phone.height())
                             .toStdString());
            module->view()->resize(phone);
            test_support::settle();
            const QList<QPushButton*> buttons = alert->box()->findChildren<QPushButton*>();
            ASSERT_EQ(buttons.size(), c.actions.size());
            for (const QPushButton* action : buttons) {
                const QRect place(action->mapTo(alert->box(), QPoint(0, 0)), action->size());
                EXPECT_TRUE(alert->box()->rect().contains(place))
                    << action->text().toStdString() << " at " << place.y() << ", box "
                    << alert->box()->height();
                EXPECT_GE(action->height(), action->sizeHint().height())
                    << action->text().toStdString() << " in a box of " << alert->box()->height();
            }
            // A long body scrolls inside the box: its label may lie below the viewport.
            EXPECT_EQ((test_support::textsCut(alert->box()) + test_support::inkCut(alert->box()))
                          .join('\n')
                          .toStdString(),
                      "");
            if (c.body == QLatin1String("Time out") && c.actions.size() == 2) {
                test_support::saveScreenshot(module->view(),
                                             QStringLiteral("video_error_alert_%1x%2")
                                                 .arg(phone.width())
                                                 .arg(phone.height()));
            }
        }
        alert->close();
        test_support::settle();
    }
}

TEST_F(DialogTest, RegistrationAlertStillClosesOnATapOutsideWithTheHistoryKept) {
    int pressed = 0;
    EKycAlertDialog::open(top(), QStringLiteral("alert_dialog_lead"), QStringLiteral("Thử lại"),
                          {{QStringLiteral("Đóng"), [&] { ++pressed; }}});
    test_support::settle();
    EKycAlertDialog* alert = findAlert(QStringLiteral("alert_dialog_lead"));
    ASSERT_TRUE(alert);
    EXPECT_TRUE(alert->closesOnTapOutside());
    tapOutside(alert);
    EXPECT_FALSE(findAlert(QStringLiteral("alert_dialog_lead")));
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(topName(), QStringLiteral("/step_two"));
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));
}

TEST_F(DialogTest, ClosingADialogUnderAToastClosesOnlyThatDialogAndKeepsTheHistory) {
    ManualClock clock;  // the toast stays until the clock is moved
    EKycAlertDialog::openModal(top(), QStringLiteral("alert_dialog_under"), QStringLiteral("A"),
                               {{QStringLiteral("Đồng ý"), {}}});
    test_support::settle();
    EKycAlertDialog* alert = findAlert(QStringLiteral("alert_dialog_under"));
    ASSERT_TRUE(alert);
    ToastHelper::show(alert, QStringLiteral("Đã có lỗi xảy ra"));
    test_support::settle();
    ASSERT_TRUE(ToastHelper::isShowing());
    const auto routes = navigator()->routes().size();

    // The dialog's own route goes, wherever it lies; the toast above it and the pages stay.
    EXPECT_TRUE(closeUnrecorded(alert->box()));
    // Closing it again before it is gone closes nothing more.
    EXPECT_FALSE(closeUnrecorded(alert));
    test_support::settle();
    EXPECT_FALSE(findAlert(QStringLiteral("alert_dialog_under")));
    EXPECT_TRUE(ToastHelper::isShowing());
    EXPECT_EQ(navigator()->routes().size(), routes - 1);
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));

    // Nothing that is not a dialog closes: a screen opened by name, the first route.
    struct Case {
        const char* what;
        QWidget* widget;
    };
    const std::vector<Case> cases = {{"named screen", navigator()->routes()[1]->widget()},
                                     {"first route", navigator()->routes().front()->widget()},
                                     {"nothing", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(closeUnrecorded(c.widget));
        test_support::settle();
        EXPECT_EQ(navigator()->routes().size(), routes - 1);
    }
    // A full-screen dialog page closes from a control inside its own shell.
    QPointer<ShellPage> page = openShellPage();
    ASSERT_TRUE(page);
    EXPECT_TRUE(closeUnrecorded(page->chooser));
    test_support::settle();
    EXPECT_FALSE(page);
    EXPECT_EQ(navigator()->routes().size(), routes - 1);
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));

    // The toast closes itself the same way when its time is up.
    clock.advance(Milliseconds(3000));
    test_support::settle();
    EXPECT_FALSE(ToastHelper::isShowing());
    EXPECT_EQ(topName(), QStringLiteral("/step_two"));
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));
}

TEST_F(DialogTest, PickersStackInsideTheirPageAndTheBackActionClosesTheTopmostFirst) {
    ShellPage* page = openShellPage();
    ASSERT_TRUE(page);
    const auto moduleRoutes = navigator()->routes().size();
    QList<QVariant> provinceResults;
    QList<QVariant> districtResults;

    Picker* provinces = openPicker(page->chooser, {QStringLiteral("Hà Nội"), QStringLiteral("Huế")},
                                   &provinceResults);
    ASSERT_TRUE(provinces);
    EXPECT_EQ(Navigator::of(provinces->back), page->shell->navigator());
    EXPECT_EQ(PageShell::of(provinces->back), page->shell);
    EXPECT_EQ(navigator()->routes().size(), moduleRoutes);
    EXPECT_TRUE(provinces->isVisible());
    EXPECT_FALSE(page->chooser->isVisible());  // covered, kept alive
    // The page's shell has the default look and its one locale, not the module shell's theme.
    EXPECT_EQ(provinces->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(provinces->palette().color(QPalette::Button),
              QApplication::palette().color(QPalette::Button));
    EXPECT_NE(provinces->palette().color(QPalette::Button), AppShell::primarySwatch());
    // A picker opened from inside a picker stacks on the same page.
    Picker* districts =
        openPicker(provinces->rows[0], {QStringLiteral("Ba Đình")}, &districtResults);
    ASSERT_TRUE(districts);
    EXPECT_EQ(page->shell->navigator()->routes().size(), 3u);
    // An alert from inside a picker still covers the whole module.
    EKycAlertDialog::openModal(districts->back, QStringLiteral("alert_in_picker"),
                               QStringLiteral("B"), {{QStringLiteral("Đồng ý"), {}}});
    test_support::settle();
    ASSERT_TRUE(findAlert(QStringLiteral("alert_in_picker")));
    EXPECT_EQ(Navigator::of(findAlert(QStringLiteral("alert_in_picker"))), navigator());
    for (const int width : {390, 320}) {
        module->view()->resize(width, 844);
        test_support::settle();
        test_support::saveScreenshot(module->view(), QStringLiteral("picker_alert_%1").arg(width));
    }

    // The back action closes the alert, then the topmost picker, with nothing chosen.
    EXPECT_TRUE(module->handleBackAction());
    test_support::settle();
    EXPECT_FALSE(findAlert(QStringLiteral("alert_in_picker")));
    QTest::keyClick(module->view(), Qt::Key_Escape);
    test_support::settle();
    EXPECT_EQ(districtResults, (QList<QVariant>{QVariant()}));
    EXPECT_TRUE(provinces->isVisible());
    EXPECT_TRUE(page->shell->hasOpenPicker());
    EXPECT_EQ(navigator()->routes().size(), moduleRoutes);
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));

    // A tapped row closes its picker with the entry.
    test_support::click(provinces->rows[1]);
    test_support::settle();
    EXPECT_EQ(provinceResults, (QList<QVariant>{QStringLiteral("Huế")}));
    EXPECT_FALSE(page->shell->hasOpenPicker());
    EXPECT_TRUE(page->chooser->isVisible());
    EXPECT_EQ(navigator()->topRoute()->widget(), page);
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));

    // With no picker open the back action is the page's: the page closes.
    EXPECT_TRUE(module->handleBackAction());
    test_support::settle();
    EXPECT_EQ(topName(), QStringLiteral("/step_two"));
    EXPECT_EQ(navigator()->routes().size(), moduleRoutes - 1);
}

TEST_F(DialogTest, NamedRoutesFromInsideAPageGoToTheModuleAndAPickerLeftWithItsPageReportsNothing) {
    ShellPage* page = openShellPage();
    ASSERT_TRUE(page);
    QList<QVariant> results;
    Picker* picker = openPicker(page->chooser, {QStringLiteral("Hà Nội")}, &results);
    ASSERT_TRUE(picker);

    NavigatorHelper::pushNamed(picker->rows[0], QStringLiteral("/step_three"));
    test_support::settle();
    EXPECT_EQ(topName(), QStringLiteral("/step_three"));
    EXPECT_EQ(page->shell->navigator()->routes().size(), 2u);
    EXPECT_EQ(NavigatorHelper::routingHistory(),
              (History{"/step_one", "/step_two", "/step_three"}));

    NavigatorHelper::popUntil(top(), QStringLiteral("/step_two"));
    test_support::settle();
    EXPECT_EQ(topName(), QStringLiteral("/step_two"));
    EXPECT_TRUE(results.isEmpty());

    // A recorded page's close action from a control inside its own shell closes the page.
    NavigatorHelper::addRoute(QStringLiteral("/ekyc_contract"));
    QPointer<ShellPage> contract = openShellPage();
    ASSERT_TRUE(contract);
    NavigatorHelper::pop(contract->chooser);
    test_support::settle();
    EXPECT_FALSE(contract);
    EXPECT_EQ(topName(), QStringLiteral("/step_two"));
    EXPECT_EQ(NavigatorHelper::routingHistory(), (History{"/step_one", "/step_two"}));
}

}  // namespace
}  // namespace onboarding
