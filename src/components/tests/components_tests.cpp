// The shared form components, driven with real clicks, key presses and input-method events.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleHints>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QVBoxLayout>

#include "components/customer_tap_watch.h"
#include "components/ekyc_banner.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_dashed_seperator.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_edit_text_phone_number.h"
#include "components/ekyc_radio.h"
#include "components/ekyc_step_indicator.h"
#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"
#include "helpers/app_config.h"
#include "helpers/manual_clock.h"
#include "test_support/layout_check.h"
#include "test_support/screenshot.h"
#include "test_support/widget_helpers.h"

using namespace onboarding;

namespace {

// A phone-sized window that holds the component under test.
struct Screen {
    QWidget window;
    QVBoxLayout* column;

    Screen() : column(new QVBoxLayout(&window)) {
        window.resize(375, 400);
        column->setAlignment(Qt::AlignTop);
    }
    template <typename W>
    W* add(W* widget) {
        column->addWidget(widget);
        window.show();
        widget->show();
        QApplication::processEvents();
        return widget;
    }
};

// Each character arrives as a committed input-method text, the way a phone keyboard sends it,
// at whatever widget holds the focus at that moment.
void typeAsPhone(const QString& text) {
    for (const QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QInputMethodEvent commit;
        commit.setCommitString(QString(ch));
        QApplication::sendEvent(target, &commit);
    }
}

QColor pixelAt(QWidget* widget, QPointF at) {
    return widget->grab().toImage().pixelColor(at.toPoint());
}

}  // namespace

TEST(ButtonAction, PressReachesTheScreenOnlyWhenEnabledAndNotLoading) {
    struct Case {
        bool enabled;
        bool loading;
        int expectedCalls;
    };
    for (const Case c :
         {Case{true, false, 2}, Case{false, false, 0}, Case{true, true, 0}, Case{false, true, 0}}) {
        Screen screen;
        int calls = 0;
        auto* button = screen.add(new EKycButtonAction(QStringLiteral("Tiếp tục"), c.enabled,
                                                       c.loading, [&] { ++calls; }));
        QTest::mouseClick(button, Qt::LeftButton);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(calls, c.expectedCalls) << c.enabled << c.loading;
        // The grey background is the disabled look; the toolkit's own never shows.
        EXPECT_TRUE(button->isEnabled());
        const QColor centre = pixelAt(button, QPointF(8, button->height() / 2.0));
        if (c.enabled) {
            EXPECT_EQ(centre.rgb(), ekyc_style::brandColor().rgb());
        } else {
            EXPECT_NE(centre.rgb(), ekyc_style::brandColor().rgb());
        }
    }
}

TEST(ButtonAction, LoadingShowsOnlyTheSpinner) {
    Screen screen;
    auto* loading =
        screen.add(new EKycButtonAction(QStringLiteral("XXXXXXXXXXXX"), true, true, [] {}));
    auto* idle =
        screen.add(new EKycButtonAction(QStringLiteral("XXXXXXXXXXXX"), true, false, [] {}));
    const QImage withSpinner = loading->grab().toImage();
    const QImage withText = idle->grab().toImage();
    // White text pixels appear only on the idle button.
    auto whitePixels = [](const QImage& image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                count += image.pixelColor(x, y) == QColor(Qt::white);
            }
        }
        return count;
    };
    EXPECT_GT(whitePixels(withText), 20);
    EXPECT_EQ(whitePixels(withSpinner), 0);
}

TEST(ButtonActionNoBg, PressAlwaysReachesTheScreen) {
    Screen screen;
    int calls = 0;
    auto* button =
        screen.add(new EKycButtonActionNoBg(QStringLiteral("Quay lại"), true, [&] { ++calls; }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
}

TEST(StepIndicator, CirclesTitleAndBackArrowFollowTheStep) {
    struct Case {
        int step;
        int brandCircles;
        QString title;
    };
    const QColor grey(0xD0, 0xD0, 0xD0);
    for (const Case& c :
         {Case{1, 1, "Bước 1: Thông tin cơ bản"}, Case{2, 2, "Bước 2: Chọn số tài khoản mong muốn"},
          Case{3, 3, "Bước 3: Chụp CMND/ CCCD và quay video"}, Case{0, 0, ""}, Case{6, 5, ""},
          Case{5, 5, "Thành công"}}) {
        Screen screen;
        int backs = 0;
        auto* indicator = screen.add(new EKycStepIndicator(c.step, [&] { ++backs; }));
        const QImage drawn = indicator->grab().toImage();
        for (int n = 1; n <= 5; ++n) {
            // Just inside the circle's edge, clear of the white number.
            const QPointF edge = indicator->circleCenter(n) + QPointF(0, 8);
            const QColor expected = n <= c.brandCircles ? ekyc_style::brandColor() : grey;
            EXPECT_EQ(drawn.pixelColor(edge.toPoint()).rgb(), expected.rgb())
                << "step " << c.step << " circle " << n;
            if (n > 1) {
                const QPointF line = indicator->circleCenter(n) - QPointF(11 + 9 + 14, 1);
                const QColor lineExpected =
                    n <= c.brandCircles ? ekyc_style::brandColor() : QColor(0xA7, 0xAD, 0xB2);
                EXPECT_EQ(drawn.pixelColor(line.toPoint()).rgb(), lineExpected.rgb())
                    << "step " << c.step << " line " << n;
            }
        }
        // The circles keep clear of the top edge, where the screen would cut their outline.
        QImage ink(indicator->size(), QImage::Format_ARGB32_Premultiplied);
        ink.fill(Qt::transparent);
        indicator->render(&ink, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int x = 0; x < ink.width(); ++x) {
            ASSERT_EQ(qAlpha(ink.pixel(x, 0)), 0) << "step " << c.step << " at " << x;
        }
        EXPECT_NE(qAlpha(ink.pixel(indicator->circleCenter(1).toPoint() - QPoint(0, 10))), 0);
        auto* title = indicator->findChild<QLabel*>(QStringLiteral("ekyc_step_title"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), c.title);
        // A long title wraps centred on the screen, never under the arrow.
        auto* back = indicator->findChild<QPushButton*>(QStringLiteral("ekyc_step_back"));
        EXPECT_FALSE(title->geometry().intersects(back->geometry())) << "step " << c.step;
        EXPECT_NEAR(title->geometry().center().x(), indicator->width() / 2, 1);
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(backs, 1);
    }
}

namespace {

QImage drawnBy(QLabel* label) {
    QImage drawn(label->size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    label->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    return drawn;
}

}  // namespace

// Every Vietnamese capital with stacked marks or a dot below, in the module's sizes and weights:
// the label shows the marks whole where a QLabel of the same text cuts them, and of three such
// lines each one is drawn in a band of its own, exactly as the line alone, so that no line's
// marks run into the one above.
TEST(WholeMarksLabel, DrawsTheMarksWholeAndKeepsWrappedLinesApart) {
    const QString line = QStringLiteral("ẴẪỄỖỠỮỸ ỞỀẲẨỂỔỬỶ ỤỘỴẠỆỢỰ");
    const QString lines = line + QLatin1Char('\n') + line + QLatin1Char('\n') + line;
    for (const int size : {12, 14, 16, 18}) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold, QFont::Bold}) {
            SCOPED_TRACE(::testing::Message() << "size " << size << " weight " << weight);
            const QFont font = ekyc_style::medium(size, weight);
            Screen wholeScreen;
            Screen plainScreen;
            auto* one = wholeScreen.add(new WholeMarksLabel(line));
            auto* three = wholeScreen.add(new WholeMarksLabel(lines));
            auto* plain = plainScreen.add(new QLabel(lines));
            for (QLabel* label : {static_cast<QLabel*>(one), static_cast<QLabel*>(three), plain}) {
                label->setFont(font);
                label->setWordWrap(true);
                label->setFixedHeight(label->heightForWidth(label->width()));
            }
            QApplication::processEvents();
            EXPECT_EQ(test_support::inkCut(&wholeScreen.window), QStringList());
            EXPECT_NE(test_support::inkCut(&plainScreen.window), QStringList());
            const QImage alone = drawnBy(one);
            const QImage together = drawnBy(three);
            ASSERT_EQ(together.height(), 3 * alone.height());
            for (int band = 0; band < 3; ++band) {
                EXPECT_EQ(together.copy(0, band * alone.height(), alone.width(), alone.height()),
                          alone)
                    << "line " << band + 1;
            }
        }
    }
}

// A text whose marks stay within the font's line is as large as a QLabel makes it; one whose
// marks rise above it is only as much higher as they need; an empty text keeps a line's height.
TEST(WholeMarksLabel, TakesTheSizeOfAQLabelPlusTheRoomOfItsMarks) {
    struct Case {
        const char* text;
        int extraRows;
    };
    const QFont font = ekyc_style::medium(14);
    const QRect ink = QFontMetrics(font).tightBoundingRect(QStringLiteral("NGUYỄN"));
    const int rise = -ink.top() - QFontMetrics(font).ascent();
    ASSERT_GT(rise, 0);
    Screen screen;
    for (const Case& c :
         {Case{"Ngày sinh", 0}, Case{"10/04/2021", 0}, Case{"NGUYỄN VĂN AN", rise}}) {
        SCOPED_TRACE(c.text);
        auto* whole = screen.add(new WholeMarksLabel(QString::fromUtf8(c.text)));
        auto* plain = screen.add(new QLabel(QString::fromUtf8(c.text)));
        whole->setFont(font);
        plain->setFont(font);
        EXPECT_EQ(whole->sizeHint(), plain->sizeHint() + QSize(0, c.extraRows));
        EXPECT_EQ(whole->minimumSizeHint(), plain->minimumSizeHint() + QSize(0, c.extraRows));
    }
    auto* empty = screen.add(new WholeMarksLabel);
    empty->setFont(font);
    QLabel oneLine(QStringLiteral("Ngày sinh"));
    oneLine.setFont(font);
    EXPECT_EQ(empty->sizeHint().height(), oneLine.sizeHint().height());
}

TEST(DashedSeperator, DashesSpreadFromEndToEnd) {
    struct Case {
        qreal width;
        std::size_t dashes;
    };
    for (const Case c : {Case{99, 9}, Case{9, 0}, Case{0, 0}, Case{10, 1}, Case{19.5, 1},
                         Case{20, 2}, Case{375, 37}}) {
        const std::vector<qreal> starts = EKycDashedSeperator::dashStarts(c.width);
        ASSERT_EQ(starts.size(), c.dashes) << c.width;
        if (!starts.empty()) {
            EXPECT_EQ(starts.front(), 0);
        }
        if (starts.size() > 1) {
            EXPECT_DOUBLE_EQ(starts.back() + 5, c.width);
        }
    }
    // A place with room for a single dash draws it.
    Screen screen;
    screen.window.resize(12, 20);
    screen.column->setContentsMargins(0, 0, 0, 0);
    auto* line = screen.add(new EKycDashedSeperator(1, Qt::black));
    line->setFixedWidth(12);
    EXPECT_EQ(pixelAt(line, {2, 0}).rgb(), QColor(Qt::black).rgb());
}

TEST(Radio, TapAnywhereCallsTheScreenWithoutChangingSelection) {
    Screen screen;
    int taps = 0;
    auto* radio = screen.add(
        new EKycRadio(false, QStringLiteral("Chọn đuôi số tài khoản mong muốn"), [&] { ++taps; }));
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->width() - 5, radio->height() / 2));
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(4, radio->height() / 2));
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(radio->isSelected());
}

TEST(Banner, HeightFollowsTheLogoRatioOrThree) {
    struct Case {
        std::optional<QString> logo;
        std::optional<double> ratio;
        qreal height;
        int expected;
    };
    // An address that answers nothing: the banner keeps an empty box of its height.
    const QString unreachable = QStringLiteral("https://127.0.0.1:9/logo.png");
    for (const Case& c : {Case{unreachable, std::nullopt, 0, 133}, Case{unreachable, 0.0, 0, 133},
                          Case{unreachable, -2.0, 0, 133}, Case{unreachable, 2.5, 0, 158},
                          Case{unreachable, 2.5, 40, 40}}) {
        ConfigValues values;
        values.logo = c.logo;
        values.logoRatio = c.ratio;
        AppConfig::instance().setConfig(values);
        Screen screen;
        auto* banner = screen.add(new EKycBanner(c.height));
        EXPECT_EQ(banner->height(), c.expected) << c.ratio.value_or(99);
        EXPECT_FALSE(banner->hasLogo());
    }
    AppConfig::instance().resetForTests();
    Screen screen;
    // No logo in the settings: no space at all.
    EXPECT_EQ(screen.add(new EKycBanner(0))->height(), 0);
}

TEST(DropDown, ShowsTheGivenEntryAndReportsAChoiceWithoutChangingIt) {
    const std::vector<EKycDropDownButtonModel> ranges = {{0, "3 đến 6 số", "3-6"},
                                                         {1, "7 đến 9 số", "7-9"},
                                                         {2, "10 đến 12 số", "10-12"},
                                                         {3, "13 đến 15 số", "13-15"}};
    Screen screen;
    std::vector<std::optional<int>> chosen;
    auto* dropDown = screen.add(
        new EKycDropDownButton(ranges, 2, [&](std::optional<int> id) { chosen.push_back(id); }));
    EXPECT_EQ(dropDown->shownTitle(), QStringLiteral("10 đến 12 số"));
    QComboBox* combo = dropDown->comboBox();
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], 3);
    EXPECT_EQ(dropDown->shownTitle(), QStringLiteral("10 đến 12 số"));

    // An index out of range, or no entries at all, draws nothing as chosen.
    for (auto [items, index] : {std::pair{ranges, 4}, std::pair{ranges, -1},
                                std::pair{std::vector<EKycDropDownButtonModel>{}, 0}}) {
        auto* other = screen.add(new EKycDropDownButton(items, index, [](std::optional<int>) {}));
        EXPECT_EQ(other->shownTitle(), QString()) << index;
    }
}

// The open list stays inside the phone's window, at the top of the page and at its foot, and
// each entry wraps whole within the list; a tab in a title shows as a blank, and a choice
// still reports the entry's id.
TEST(DropDown, OpenListStaysInsideTheWindowWithItsEntriesWhole) {
    const std::vector<EKycDropDownButtonModel> purposes = {
        {0, "Các mục đích khác phục vụ đời sống", "OTHER"},
        {1, "Nhận lương", "SALARY"},
        {2, "Thanh toán, chuyển tiền, kinh doanh trong nước", "NATIONAL_PAYMENT"},
        {3, "Thanh toán, chuyển tiền, kinh doanh\tquốc tế", "INTERNATIONAL_PAYMENT"},
        {4, "Quản lý dòng tiền", "CASH_FLOW"}};
    for (const QSize phone : {QSize(390, 844), QSize(320, 568)}) {
        for (const bool atFoot : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1 x %2%3")
                             .arg(phone.width())
                             .arg(phone.height())
                             .arg(atFoot ? " at the foot" : "")
                             .toStdString());
            QWidget window;
            auto* column = new QVBoxLayout(&window);
            column->setContentsMargins(16, 16, 16, 16);
            if (atFoot) {
                column->addStretch(1);
            }
            std::optional<int> chosen;
            auto* dropDown =
                new EKycDropDownButton(purposes, 3, [&](std::optional<int> id) { chosen = id; });
            column->addWidget(dropDown);
            if (!atFoot) {
                column->addStretch(1);
            }
            test_support::showOffscreen(&window, phone);
            // However long its entries, the box takes only the width of its row.
            EXPECT_EQ(window.width(), phone.width());
            EXPECT_EQ(dropDown->shownTitle(),
                      QStringLiteral("Thanh toán, chuyển tiền, kinh doanh quốc tế"));
            // The box shows the chosen entry whole, on as many lines as it takes.
            QComboBox* box = dropDown->comboBox();
            QStyleOptionComboBox boxOption;
            boxOption.initFrom(box);
            const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &boxOption,
                                                             QStyle::SC_ComboBoxEditField, box);
            const QRect shownNeeds = QFontMetrics(box->font())
                                         .boundingRect(QRect(0, 0, field.width(), 10000),
                                                       Qt::TextWordWrap, dropDown->shownTitle());
            EXPECT_LE(shownNeeds.height(), field.height());
            EXPECT_LE(shownNeeds.width(), field.width());

            QComboBox* combo = dropDown->comboBox();
            combo->showPopup();
            test_support::settle();
            QAbstractItemView* list = combo->view();
            QWidget* popup = list->window();
            ASSERT_TRUE(popup->isVisible());
            const QRect shown(window.mapToGlobal(QPoint(0, 0)), window.size());
            EXPECT_TRUE(shown.contains(popup->geometry()))
                << popup->geometry().x() << "," << popup->geometry().y() << " " << popup->width()
                << " x " << popup->height();
            constexpr int kPadding = 2 * 8;  // around an entry's text, on both sides
            // There is room for every entry at once, one under the other.
            int previousBottom = -1;
            for (int row = 0; row < combo->count(); ++row) {
                const QModelIndex entry = list->model()->index(row, 0);
                const QRect place = list->visualRect(entry);
                EXPECT_TRUE(list->viewport()->rect().contains(place)) << row;
                EXPECT_EQ(place.top(), previousBottom + 1) << row;
                previousBottom = place.bottom();
                const QString text = entry.data().toString();
                EXPECT_FALSE(text.contains(QLatin1Char('\t'))) << row;
                const QFont font = entry.data(Qt::FontRole).isValid()
                                       ? entry.data(Qt::FontRole).value<QFont>()
                                       : combo->font();
                const QRect needed = QFontMetrics(font).boundingRect(
                    QRect(0, 0, place.width() - kPadding, 10000), Qt::TextWordWrap, text);
                EXPECT_LE(needed.width(), place.width() - kPadding) << row;
                EXPECT_LE(needed.height(), place.height() - kPadding) << row;
            }
            test_support::saveScreenshot(popup, QStringLiteral("drop_down_list_%1_%2%3")
                                                    .arg(phone.width())
                                                    .arg(phone.height())
                                                    .arg(atFoot ? "_foot" : ""));
            // The keyboard picks from the open list (a tap right after opening is ignored).
            list->setCurrentIndex(list->model()->index(3, 0));
            QTest::keyClick(list, Qt::Key_Up);
            QTest::keyClick(list, Qt::Key_Return);
            test_support::settle();
            EXPECT_EQ(chosen, 2);
            EXPECT_FALSE(popup->isVisible());
        }
    }
}

TEST(EditText, ErrorOutlineAndHelpLineGiveWayToTyping) {
    Screen screen;
    QString errorWhenCalled = QStringLiteral("unset");
    EKycEditText* field = nullptr;
    EKycEditText::Options options;
    options.title = QStringLiteral("Nhập số CMND / CCCD");
    options.subTitle = QStringLiteral("Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự");
    options.errorText = QStringLiteral("Số CMND không đúng định dạng");
    options.maxLength = 12;
    std::vector<QString> changes;
    options.callback = [&](const QString& text) {
        changes.push_back(text);
        errorWhenCalled = field->errorInForce();
    };
    field = screen.add(new EKycEditText(QString(), options));
    auto* other = screen.add(new QLineEdit);
    other->setFocus();
    QApplication::processEvents();

    EXPECT_TRUE(field->errorLine()->isVisible());
    EXPECT_EQ(field->errorLine()->text(), QStringLiteral("Số CMND không đúng định dạng"));
    EXPECT_FALSE(field->bottomLine()->isVisible());
    const QPoint outline(0, field->input()->height() / 2);
    EXPECT_EQ(pixelAt(field->input(), outline).rgb(), ekyc_style::errorRed.rgb());

    QTest::mouseClick(field->input(), Qt::LeftButton);
    typeAsPhone(QStringLiteral("1"));
    EXPECT_EQ(errorWhenCalled, QString());
    EXPECT_FALSE(field->errorLine()->isVisible());
    EXPECT_TRUE(field->bottomLine()->isVisible());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_NE(pixelAt(field->input(), outline).rgb(), ekyc_style::errorRed.rgb());

    // Pasted long text is cut at the field's length.
    field->input()->setFocus();
    field->input()->selectAll();
    QInputMethodEvent paste;
    paste.setCommitString(QStringLiteral("123456789012345678"));
    QApplication::sendEvent(field->input(), &paste);
    EXPECT_EQ(changes.back(), QStringLiteral("123456789012"));
}

// The hint stands whole on one line in the empty box, smaller where the box is too narrow for it,
// in the colour of a placeholder. It gives way while a word is being composed and once text is
// typed: the box then shows just what a box without a hint shows. With an error's outline too.
TEST(EditText, HintShowsWholeOnlyWhileNothingIsTypedOrComposed) {
    const QString hint = QStringLiteral("Vui lòng nhập email để nhận thông tin giao dịch");
    for (const bool error : {false, true}) {
        SCOPED_TRACE(error);
        Screen screen;
        EKycEditText::Options hinted;
        hinted.hintText = hint;
        if (error) {
            hinted.errorText = QStringLiteral("Email không đúng định dạng");
        }
        EKycEditText::Options plain = hinted;
        plain.hintText.reset();
        EKycLineEdit* withHint = screen.add(new EKycEditText(QString(), hinted))->input();
        EKycLineEdit* without = screen.add(new EKycEditText(QString(), plain))->input();
        // No caret in either box.
        if (QWidget* focused = QApplication::focusWidget()) {
            focused->clearFocus();
        }
        const auto looksAlike = [&] {
            return withHint->grab().toImage() == without->grab().toImage();
        };
        const auto send = [&](QInputMethodEvent& event) {
            for (EKycLineEdit* input : {withHint, without}) {
                QApplication::sendEvent(input, &event);
            }
        };

        EXPECT_LT(withHint->hintFont().pixelSize(), 14) << "too long for the box at 14";
        EXPECT_LE(QFontMetrics(withHint->hintFont()).horizontalAdvance(hint),
                  withHint->hintArea().width());
        // Its darkest ink is the placeholder's colour over the box's fill.
        const QImage shown = withHint->grab().toImage();
        const QImage bare = without->grab().toImage();
        const QColor placeholder = withHint->palette().placeholderText().color();
        const QColor fill = bare.pixelColor(bare.rect().center());
        const auto over = [&](int ink, int under) {
            return qRound(ink * placeholder.alphaF() + under * (1 - placeholder.alphaF()));
        };
        int darkest = 255 * 3;
        QColor darkestInk;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                const QColor pixel = shown.pixelColor(x, y);
                const int sum = pixel.red() + pixel.green() + pixel.blue();
                if (pixel != bare.pixelColor(x, y) && sum < darkest) {
                    darkest = sum;
                    darkestInk = pixel;
                }
            }
        }
        ASSERT_TRUE(darkestInk.isValid()) << "the hint is drawn";
        EXPECT_NEAR(darkestInk.red(), over(placeholder.red(), fill.red()), 12);
        EXPECT_NEAR(darkestInk.green(), over(placeholder.green(), fill.green()), 12);
        EXPECT_NEAR(darkestInk.blue(), over(placeholder.blue(), fill.blue()), 12);

        QInputMethodEvent composing(QStringLiteral("Ng"), {});
        send(composing);
        EXPECT_TRUE(looksAlike()) << "no hint while composing";
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("Nguyễn"));
        send(commit);
        EXPECT_EQ(withHint->text(), QStringLiteral("Nguyễn"));
        EXPECT_TRUE(looksAlike()) << "no hint over typed text";
        withHint->clear();
        without->clear();
        EXPECT_FALSE(looksAlike()) << "the hint is back";
    }
}

// The field holds one line of at most its limit in characters as the customer sees them: an
// emoji, a flag, a joined emoji family and a letter with its marks typed separately each count
// once; text put in past the limit is cut where it went in, never through a character; a line
// break becomes the blank the field shows for it. Pasted from the clipboard with Ctrl+V, or
// committed by the input method as a phone keyboard does.
TEST(EditText, HoldsOneLineOfAtMostItsLimitInCharactersAsShown) {
    struct Case {
        const char* name;
        int limit;
        QString start;
        int caret;
        QString added;
        bool byClipboard;
        QString kept;
        int caretAfter;
    };
    const QString family = QStringLiteral("👩\u200D👩\u200D👧");
    const QString flag = QStringLiteral("🇻🇳");
    const Case cases[] = {
        {"emoji pasted past the limit", 6, QStringLiteral("Nhà "), 4, QStringLiteral("🏠🏠🏠"), true,
         QStringLiteral("Nhà 🏠🏠"), 8},
        {"decomposed marks", 5, QString(), 0, QStringLiteral("Nga\u0300 5 6"), false,
         QStringLiteral("Nga\u0300 5"), 6},
        {"paste inside the text", 5, QStringLiteral("ab12"), 2, QStringLiteral("XYZ"), true,
         QStringLiteral("abX12"), 3},
        {"flags and a joined family", 3, QStringLiteral("a"), 1, flag + family + flag, true,
         QStringLiteral("a") + flag + family, 13},
        {"a mark typed at the limit joins its letter", 3, QStringLiteral("Nga"), 3,
         QStringLiteral("\u0300"), false, QStringLiteral("Nga\u0300"), 4},
        {"a pasted line break", 70, QString(), 0, QStringLiteral("Số 12 Phố Lý Thái Tổ\nNgõ 7"),
         true, QStringLiteral("Số 12 Phố Lý Thái Tổ Ngõ 7"), 26},
        {"a committed Windows line break and an empty line", 70, QStringLiteral("Số 12"), 5,
         QStringLiteral("\r\n\u2029Ngõ 7\n"), false, QStringLiteral("Số 12 Ngõ 7 "), 12},
        {"line breaks past the limit", 4, QString(), 0, QStringLiteral("ab\n\ncd"), true,
         QStringLiteral("ab c"), 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        QString stored = QStringLiteral("unset");
        EKycEditText::Options options;
        options.maxLength = c.limit;
        options.callback = [&](const QString& text) { stored = text; };
        auto* field = screen.add(new EKycEditText(c.start, options));
        QLineEdit* input = field->input();
        input->setFocus();
        QApplication::processEvents();
        input->setCursorPosition(c.caret);
        if (c.byClipboard) {
            QGuiApplication::clipboard()->setText(c.added);
            QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c.added);
            QApplication::sendEvent(input, &commit);
        }
        EXPECT_EQ(input->text().toStdString(), c.kept.toStdString());
        EXPECT_EQ(stored.toStdString(), c.kept.toStdString());
        EXPECT_EQ(input->cursorPosition(), c.caretAfter);
    }
}

TEST(EditText, TitleOnlyWhenGivenAndDisabledFieldTakesNothing) {
    Screen screen;
    EKycEditText::Options noTitle;
    noTitle.title = QString();
    EXPECT_EQ(screen.add(new EKycEditText("x", noTitle))->titleLine(), nullptr);
    EXPECT_EQ(screen.add(new EKycEditText("x", {}))->titleLine(), nullptr);

    int calls = 0;
    EKycEditText::Options disabled;
    disabled.enabled = false;
    disabled.callback = [&](const QString&) { ++calls; };
    disabled.onEditTextLostFocus = [&] { ++calls; };
    auto* field = screen.add(new EKycEditText(QStringLiteral("0912345678"), disabled));
    QTest::mouseClick(field->input(), Qt::LeftButton);
    QTest::keyClicks(field->input(), "12");
    EXPECT_FALSE(field->input()->hasFocus());
    EXPECT_EQ(field->input()->text(), QStringLiteral("0912345678"));
    EXPECT_EQ(calls, 0);

    // Without actions, changes and focus loss pass quietly.
    auto* quiet = screen.add(new EKycEditText(QString(), {}));
    quiet->input()->setFocus();
    typeAsPhone(QStringLiteral("Nguyễn"));
    field->input()->clearFocus();
    screen.add(new QLineEdit)->setFocus();
    EXPECT_EQ(quiet->input()->text(), QStringLiteral("Nguyễn"));
}

TEST(PhoneField, CounterFollowsTheDigitsAndTheErrorStaysWhileTyping) {
    std::vector<QString> changes;
    int lostFocus = 0;
    Screen screen;
    auto* field = screen.add(new EKycEditTextPhoneNumber(
        [&](const QString& t) { changes.push_back(t); },
        QStringLiteral("Định dạng số điện thoại không đúng, vui lòng thử lại."),
        [&] { ++lostFocus; }, QStringLiteral("0912")));
    EXPECT_EQ(field->bottomLine()->text(), QStringLiteral("Còn lại 6/10 số"));
    EXPECT_EQ(field->titleLine()->text(), QStringLiteral("Nhập số điện thoại"));
    EXPECT_EQ(field->input()->hintText(), QStringLiteral("09xx xxx xxx"));

    QTest::mouseClick(field->input(), Qt::LeftButton);
    field->input()->end(false);
    typeAsPhone(QStringLiteral("345"));
    EXPECT_EQ(field->bottomLine()->text(), QStringLiteral("Còn lại 3/10 số"));
    EXPECT_TRUE(field->errorLine()->isVisible());
    typeAsPhone(QStringLiteral("678"));
    EXPECT_EQ(changes.back(), QStringLiteral("0912345678"));
    EXPECT_EQ(field->bottomLine()->text(), QStringLiteral("Còn lại 0/10 số"));
    typeAsPhone(QStringLiteral("1"));
    EXPECT_EQ(changes.size(), 6u);
    screen.add(new QLineEdit)->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(lostFocus, 1);

    auto* empty =
        screen.add(new EKycEditTextPhoneNumber([](const QString&) {}, QString(), [] {}, {}));
    EXPECT_EQ(empty->bottomLine()->text(), QStringLiteral("Còn lại 10/10 số"));
    EXPECT_FALSE(empty->errorLine()->isVisible());
}

TEST(TextField, ReplacementKeepsFocusCaretAndComposition) {
    // The counters outlive the screen: its fields may report a focus loss while it closes.
    int lostFocus = 0;
    EKycEditText::Options options;
    options.onEditTextLostFocus = [&] { ++lostFocus; };
    Screen screen;
    auto* first = screen.add(new EKycEditText(QStringLiteral("Trần"), options));
    first->input()->setFocus();
    QApplication::processEvents();
    first->input()->setCursorPosition(2);
    QInputMethodEvent composing(QStringLiteral("ư"), {});
    QApplication::sendEvent(first->input(), &composing);

    auto* second = new EKycEditText(QStringLiteral("Trần"), options);
    screen.column->addWidget(second);
    second->takeOverFrom(first);
    first->hide();
    first->deleteLater();
    QApplication::processEvents();

    EXPECT_TRUE(second->input()->hasFocus());
    EXPECT_EQ(second->input()->cursorPosition(), 2);
    EXPECT_EQ(second->input()->preedit(), QStringLiteral("ư"));
    EXPECT_EQ(lostFocus, 0);  // the replaced field no longer reports anything
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("ư"));
    QApplication::sendEvent(second->input(), &commit);
    EXPECT_EQ(second->input()->text(), QStringLiteral("Trưần"));
}

// Takes every press, release and key, as the browser engine's surface does: nothing reaches
// the view behind it.
class EngineSurface : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
    void keyPressEvent(QKeyEvent* event) override { event->accept(); }
    bool event(QEvent* event) override {
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
            event->type() == QEvent::TouchEnd) {
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
};

TEST(CustomerTapWatch, ATapOnTheViewsSurfaceCountsOnceWithinItsSpan) {
    ManualClock clock;
    QWidget view;
    auto* early = new EngineSurface(&view);
    auto* watch = new CustomerTapWatch(&view);
    // Made after the watch, as the engine makes its surface once a page loads.
    auto* surface = new EngineSurface(&view);
    test_support::showOffscreen(&view);
    EXPECT_FALSE(watch->takeRecentTap());

    QTest::mouseClick(surface, Qt::LeftButton);
    EXPECT_TRUE(watch->takeRecentTap());
    EXPECT_FALSE(watch->takeRecentTap());  // one tap starts one thing

    QTest::keyClick(early, Qt::Key_Return);
    clock.advance(CustomerTapWatch::kTapSpan);
    EXPECT_TRUE(watch->takeRecentTap());
    QTest::keyClick(surface, Qt::Key_Space);
    clock.advance(CustomerTapWatch::kTapSpan + Milliseconds(1));
    EXPECT_FALSE(watch->takeRecentTap());

    // Neither a key that does not follow a link nor another button is a tap.
    QTest::keyClick(surface, Qt::Key_A);
    QTest::mouseClick(surface, Qt::RightButton);
    EXPECT_FALSE(watch->takeRecentTap());
}

// The end of a scroll is no tap: a press counts only while it stays within the platform's drag
// distance, by mouse as by touch.
TEST(CustomerTapWatch, APressThatMovesAsFarAsADragIsNoTap) {
    ManualClock clock;
    QWidget view;
    view.resize(300, 300);
    auto* surface = new EngineSurface(&view);
    surface->setAttribute(Qt::WA_AcceptTouchEvents);
    surface->resize(300, 300);
    auto* watch = new CustomerTapWatch(&view);
    test_support::showOffscreen(&view);
    const int drag = QGuiApplication::styleHints()->startDragDistance();
    const QPoint start(100, 100);
    struct Case {
        const char* what;
        QList<QPoint> path;  // where the press moves and, last, where it ends
        bool tap;
    };
    const std::vector<Case> cases = {
        {"in place", {start}, true},
        {"a tremble within the distance", {start + QPoint(drag - 2, 1), start}, true},
        {"ended as far as the distance", {start + QPoint(drag, 0)}, false},
        {"a scroll that came back", {start + QPoint(0, 4 * drag), start}, false},
    };
    // The test owns the touch screen it makes.
    const std::unique_ptr<QPointingDevice> touchScreen(QTest::createTouchDevice());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTest::mousePress(surface, Qt::LeftButton, {}, start);
        for (const QPoint& to : c.path) {
            QTest::mouseMove(surface, to);
        }
        QTest::mouseRelease(surface, Qt::LeftButton, {}, c.path.last());
        EXPECT_EQ(watch->takeRecentTap(), c.tap) << "by mouse";

        QTest::touchEvent(surface, touchScreen.get()).press(0, start);
        for (const QPoint& to : c.path) {
            QTest::touchEvent(surface, touchScreen.get()).move(0, to);
        }
        QTest::touchEvent(surface, touchScreen.get()).release(0, c.path.last());
        EXPECT_EQ(watch->takeRecentTap(), c.tap) << "by touch";
    }
}
