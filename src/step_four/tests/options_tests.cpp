// The option rows, title rows and the product detail panel of step four, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "components/ekyc_style.h"
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"
#include "step_four/components/detail_orvane_luma.h"
#include "step_four/components/ekyc_card_picture.h"
#include "step_four/components/ekyc_detail_button.h"
#include "step_four/components/ekyc_step_four_titles.h"
#include "step_four/components/single_card/ekyc_single_card.h"
#include "test_support/screenshot.h"
#include "test_support/test_pictures.h"
#include "test_support/widget_helpers.h"

using namespace onboarding;

namespace {

// Tests, offscreen, the step-four option rows, title rows, product detail panel, card picture
// decoding and single card. Each widget test builds a Stage and passes new widgets through add,
// which stacks them top-down and lets layout settle, so sizes and positions are real when checked.
// The checks cover which option is marked and which tag is reported, which parts a title row has
// and where they sit, and how the detail panel's lines look, align and wrap at two widths. Most
// widget tests then save a screenshot of the stage window.
struct Stage {
    QWidget window;
    QVBoxLayout* column;
    // The stretch is added before any widget, so add can insert above it and keep widgets packed
    // at the top. The window is already shown offscreen at width by 600 before anything is added.
    explicit Stage(int width = 390) : column(new QVBoxLayout(&window)) {
        column->setContentsMargins(16, 16, 16, 16);
        column->addStretch(1);
        test_support::showOffscreen(&window, QSize(width, 600));
    }
    template <typename W>
    W* add(W* widget) {
        // count() - 1 is the stretch's index, so each widget lands below earlier ones. For
        // example, after two adds count is 3 and the third widget goes to index 2.
        column->insertWidget(column->count() - 1, widget);
        // The window is already visible, so a child added later must be shown explicitly, and
        // settle lets the layout assign geometry before the test reads it.
        widget->show();
        test_support::settle();
        return widget;
    }
};

// The tags are strings, "true" and "false", and they are what the row's callback reports in the
// first test.
QList<EKycCheckedButtonModel> yesNo() {
    return {{0, QStringLiteral("Có"), QStringLiteral("true")},
            {1, QStringLiteral("Không"), QStringLiteral("false")}};
}

// Gives the selection state of each button, in the row's button order, so a whole row is compared
// at once.
QList<bool> marks(const EKycCheckedButtons* row) {
    QList<bool> selected;
    for (const EKycCheckedButton* button : row->buttons()) {
        selected << button->isSelected();
    }
    return selected;
}

}  // namespace

TEST(CheckedButtons, MarksThePassedPositionAndATapMarksAndReportsTheTappedOption) {
    Stage stage;
    QStringList reported;
    // A start position of -1 leaves no option marked, which the next check confirms.
    auto* row = stage.add(new EKycCheckedButtons(
        yesNo(), [&](const EKycCheckedButtonModel& option) { reported << option.tag; }, -1,
        &stage.window));
    EXPECT_EQ(marks(row), (QList<bool>{false, false}));
    // Tapping the second option marks it and reports its tag, "false", as the first entry of
    // reported.
    test_support::click(row->button(1));
    test_support::settle();
    EXPECT_EQ(marks(row), (QList<bool>{false, true}));
    // The gap after the first box belongs to the first option; tapping the marked one again
    // reports it again.
    EKycCheckedButton* first = row->button(0);
    // The x is half a gap left of the first button's right edge, at height 24. It falls in the
    // first button's widget but past its box, and it reports "true".
    QTest::mouseClick(first, Qt::LeftButton, {},
                      QPoint(first->width() - EKycCheckedButton::kGap / 2, 24));
    test_support::settle();
    test_support::click(row->button(0));
    test_support::settle();
    EXPECT_EQ(marks(row), (QList<bool>{true, false}));
    // Tag order follows the taps: second option, the gap of the first, then the first again.
    EXPECT_EQ(reported, (QStringList{"false", "true", "true"}));
    // Boxes are equal; only the last has no gap after it.
    EXPECT_EQ(row->button(0)->boxRect().width(), row->button(1)->boxRect().width());
    EXPECT_FALSE(row->button(0)->isLast());
    EXPECT_TRUE(row->button(1)->isLast());
    // The last button has no gap after it, so its box takes its whole width.
    EXPECT_EQ(row->button(1)->boxRect().width(), row->button(1)->width());
    // The dump is compared as an exact string, so key order (index, name, tag) and the UTF-8 name
    // must both match.
    EXPECT_EQ(nlohmann::ordered_json(yesNo()[1].toJson()).dump(),
              R"({"index":1,"name":"Không","tag":"false"})");
}

TEST(CheckedButtons, OneOptionRowHasNoGap) {
    Stage stage;
    // Start position 0 marks the only option. The empty callback means taps report nowhere.
    auto* row = stage.add(new EKycCheckedButtons({{0, QStringLiteral("Nữ"), QStringLiteral("1")}},
                                                 {}, 0, &stage.window));
    ASSERT_EQ(row->buttons().size(), 1);
    EXPECT_TRUE(row->button(0)->isSelected());
    // With one option and no gap, the box fills the row's full width.
    EXPECT_EQ(row->button(0)->boxRect().width(), row->width());
}

TEST(StepFourTitles, BulletRowsAndIconRowsShowWhatTheyAreGiven) {
    Stage stage(320);
    auto* plain = stage.add(new EKycStepFourTitleContentWithDot(
        QStringLiteral("Phí duy trì tài khoản:"), QStringLiteral("Miễn phí trong năm đầu tiên")));
    // By default the row has a bullet dot, a content label and no required mark.
    ASSERT_NE(plain->dot(), nullptr);
    EXPECT_EQ(plain->contentText()->text(), QStringLiteral("Miễn phí trong năm đầu tiên"));
    EXPECT_EQ(plain->requiredMark(), nullptr);
    auto* required = stage.add(new EKycStepFourTitleContentWithDot(
        QStringLiteral("Email đăng ký dịch vụ"), QString(), true));
    EXPECT_EQ(required->contentText(), nullptr);
    ASSERT_NE(required->requiredMark(), nullptr);
    EXPECT_EQ(required->requiredMark()->text(), QStringLiteral(" (*)"));
    auto* noDot = stage.add(new EKycStepFourTitleContentWithDot(
        QStringLiteral("Tên in trên thẻ:"), QStringLiteral("NGUYEN VAN AN"), false, true));
    EXPECT_EQ(noDot->dot(), nullptr);
    EXPECT_EQ(noDot->titleText()->x(), 0);
    auto* house = stage.add(new EKycStepFourTitleWithHouse(
        QStringLiteral("Lựa chọn chi nhánh thuận tiện giao dịch"), QString()));
    EXPECT_EQ(house->titleText()->text(),
              QStringLiteral("Lựa chọn chi nhánh thuận tiện giao dịch"));
    auto* houseWithSubtitle = stage.add(new EKycStepFourTitleWithHouse(
        QStringLiteral("Lựa chọn địa chỉ nhận thẻ"), QStringLiteral(" (Miễn phí vận chuyển)")));
    // The subtitle is appended to the title inside <i> tags, so the label shows it as rich text.
    EXPECT_EQ(houseWithSubtitle->titleText()->text(),
              QStringLiteral("Lựa chọn địa chỉ nhận thẻ<i> (Miễn phí vận chuyển)</i>"));
    // Each icon row: its own picture at its width, 8 units, then the title.
    struct IconRow {
        EKycStepFourIconTitle* row;
        const char* asset;
        int iconWidth;
        const char* title;
    };
    const IconRow iconRows[] = {
        {stage.add(new EKycStepFourTitleWithPointer(QStringLiteral("TÀI KHOẢN THANH TOÁN"))),
         "assets/images/ic_point.png", 14, "TÀI KHOẢN THANH TOÁN"},
        {stage.add(new EKycStepFourTitleWithCard(QStringLiteral("Thông tin kích hoạt thẻ"))),
         "assets/images/ic_credit_card.png", 16, "Thông tin kích hoạt thẻ"},
        {stage.add(new EKycStepFourTitleWithPerson(QStringLiteral("NGƯỜI GIỚI THIỆU"))),
         "assets/images/ic_person.png", 16, "NGƯỜI GIỚI THIỆU"},
        {house, "assets/images/ic_home.png", 16, "Lựa chọn chi nhánh thuận tiện giao dịch"},
    };
    for (const IconRow& c : iconRows) {
        SCOPED_TRACE(c.asset);
        // The asset is scaled to the shown size with the same smooth mode, so the row's pixmap
        // must be the asset scaled that way, pixel for pixel.
        const QPixmap asset(ekyc_style::assetPath(QString::fromLatin1(c.asset)));
        ASSERT_FALSE(asset.isNull());
        const QImage shown = c.row->icon()->pixmap().toImage();
        EXPECT_EQ(
            shown,
            asset.scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation).toImage());
        EXPECT_EQ(c.row->icon()->width(), c.iconWidth);
        EXPECT_EQ(c.row->titleText()->text(), QString::fromUtf8(c.title));
        // right() is the icon's last pixel column, so + 1 gives its edge and + 8 the spacing. An
        // icon at x 0 and 14 wide puts the title at x 22.
        EXPECT_EQ(c.row->titleText()->x(), c.row->icon()->geometry().right() + 1 + 8);
    }
    auto* section = stage.add(new EKycStepFourTitleText(QStringLiteral("I. Thông tin bổ sung")));
    EXPECT_EQ(section->font().weight(), QFont::Bold);
    test_support::saveScreenshot(&stage.window, QStringLiteral("step_four_titles_320"));
}

TEST(DetailOrvaneLuma, LongLinesWrapWithinThePanelAndTheButtonPresses) {
    // Runs the same checks at a phone width and at a narrower one, where long lines must wrap.
    for (const int width : {390, 320}) {
        Stage stage(width);
        int presses = 0;
        auto* button =
            stage.add(new EKycDetailButton(QStringLiteral("Chi tiết"), [&] { ++presses; }));
        test_support::click(button);
        EXPECT_EQ(presses, 1);
        auto* panel = stage.add(new DetailOrvaneLuma);
        // A height of 900 gives the panel room for all its wrapped lines.
        stage.window.resize(width, 900);
        test_support::settle();
        // Its eight fixed lines, in order, bold or regular, with the check icon or the empty
        // place that lines the text up with the lines above.
        struct Line {
            const char* text;
            bool bold;
            bool checked;
        };
        const Line lines[] = {
            {"Gói dịch vụ Orvane Luma", true, false},
            {"Hạn mức giao dịch", true, true},
            {"Nhận tiền và gửi vào tài khoản và gửi tiết kiệm: Không giới hạn", false, false},
            {"Chuyển khoản hoặc thanh toán: Tối đa 50 triệu đồng/ lần/ngày và tối đa 100 triệu "
             "đồng/ tháng",
             false, false},
            {"Nếu có nhu cầu tăng hạn mức giao dịch, Quý khách vui lòng tới chi nhánh Orvane",
             false, false},
            {"Miễn phí duy trì dịch vụ", true, true},
            {"Miễn phí chuyển khoản và giao dịch", true, true},
            {"Miễn phí nhận OTP và Biến động số dư qua ứng dụng Orvane Luma", true, true},
        };
        QList<const QLabel*> texts;
        // Labels with no text are the empty places beside unchecked lines, so only text labels are
        // kept, in the order findChildren yields them.
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            if (!label->text().isEmpty()) {
                texts << label;
            }
        }
        ASSERT_EQ(texts.size(), std::size(lines));
        const int textColumn = texts[1]->mapTo(panel, QPoint()).x();
        for (std::size_t i = 0; i < std::size(lines); ++i) {
            SCOPED_TRACE(lines[i].text);
            const QLabel* text = texts[static_cast<qsizetype>(i)];
            EXPECT_EQ(text->text(), QString::fromUtf8(lines[i].text));
            EXPECT_EQ(text->font().weight(), lines[i].bold ? QFont::Bold : QFont::Normal);
            if (i == 0) {
                continue;
            }
            EXPECT_EQ(text->mapTo(panel, QPoint()).x(), textColumn);
            // The place left of the text: the check icon, or the same room left empty.
            const QLabel* place = nullptr;
            // Takes the last other label under the text's parent as its place. This assumes each
            // line's parent holds just the text and its place.
            for (const QLabel* sibling : text->parentWidget()->findChildren<QLabel*>()) {
                if (sibling != text) {
                    place = sibling;
                }
            }
            ASSERT_NE(place, nullptr);
            EXPECT_EQ(!place->pixmap().isNull(), lines[i].checked);
        }
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            if (label->text().isEmpty()) {
                continue;
            }
            const QRect inPanel(label->mapTo(panel, QPoint()), label->size());
            // Bounds the label's last pixel column at width - 19, which leaves at least 18 pixel
            // columns free at the panel's right edge.
            EXPECT_LE(inPanel.right(), panel->width() - 19) << label->text().toStdString();
            // A wrapped line is tall enough for all its lines.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                << label->text().toStdString();
        }
        test_support::saveScreenshot(&stage.window,
                                     QStringLiteral("detail_orvane_luma_%1").arg(width));
    }
}

// A card picture is decoded only when the size its file declares is one a card frame could use,
// and then no larger than the frame shows it; the size is read before any pixel.
TEST(CardPicture, DecodesOnlyWhatTheFrameNeedsAndRefusesHugePictures) {
    struct Case {
        const char* what;
        QByteArray file;
        // A null decode is mapped to an empty QSize below, so refused cases match {}.
        QSize kept;  // empty: refused
    };
    const QSize frame(474, 300);  // the card frame on a screen of three pixels a point
    const Case cases[] = {
        {"6000 x 5000 in a hundred kilobytes", test_support::solidPng(6000, 5000), {}},
        {"one side past the limit", test_support::solidPng(4097, 16), {}},
        {"larger than the frame", test_support::solidPng(1600, 1000), {480, 300}},
        {"smaller than the frame, as sent", test_support::solidPng(320, 200), {320, 200}},
        {"not a picture", QByteArrayLiteral("<html>no picture</html>"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage image = decodeCardPicture(c.file, frame);
        EXPECT_EQ(image.isNull() ? QSize() : image.size(), c.kept);
    }
}

// The single card shows the picture at the address it is given, the name it is given and the
// description of the FIRST entry, whatever the name and the picture are; an entry without
// description blocks leaves the frame empty.
TEST(SingleCard, ShowsItsNameAndPictureWithTheFirstEntrysDescription) {
    // First has two description blocks, second has one, and bare has none. Only the order in the
    // list decides which one is shown.
    EKycCardModel first;
    first.cardType = QStringLiteral("DEBIT_CLASSIC");
    first.card.descriptionNew = {
        {QStringLiteral("Hạn mức"), {QStringLiteral("Rút tiền tối đa 50.000.000 VND/ngày")}},
        {QStringLiteral("Phí"),
         {QStringLiteral("Miễn phí phát hành"), QStringLiteral("Phí thường niên 0 VND năm đầu")}}};
    EKycCardModel second;
    second.cardType = QStringLiteral("DEBIT_PLATINUM");
    second.card.descriptionNew = {{QStringLiteral("Ưu đãi"), {QStringLiteral("Hoàn tiền 1%")}}};
    EKycCardModel bare;

    Stage stage(320);
    auto* single = stage.add(
        new EKycSingleCard(QStringLiteral("Thẻ ghi nợ quốc tế Orvane Platinum"),
                           QStringLiteral("http://example.invalid/card.png"), {first, second}));
    const QStringList shown = test_support::visibleTexts(single);
    for (const char* text :
         {"Thẻ ghi nợ quốc tế Orvane Platinum", "Hạn mức", "Rút tiền tối đa 50.000.000 VND/ngày",
          "Phí", "Miễn phí phát hành", "Phí thường niên 0 VND năm đầu"}) {
        EXPECT_TRUE(shown.contains(QString::fromUtf8(text))) << text;
    }
    // The second entry's block title must not appear, since only the first entry is described.
    EXPECT_FALSE(shown.contains(QStringLiteral("Ưu đãi")));
    EXPECT_EQ(single->picture()->imageUrl(), QStringLiteral("http://example.invalid/card.png"));
    // Only the module's TLS reaches for a picture: a plain address gets the drawn card.
    EXPECT_EQ(single->picture()->state(), EKycCardPicture::State::unavailable);
    // The picture keeps its fixed width even when it only draws the fallback card.
    EXPECT_EQ(single->picture()->width(), EKycCardPicture::kWidth);
    test_support::saveScreenshot(&stage.window, QStringLiteral("single_card_320"));

    // With bare first, no description is shown, even though first, which has blocks, follows it.
    auto* empty = stage.add(new EKycSingleCard(QStringLiteral("Thẻ"), QString(), {bare, first}));
    QStringList emptyTexts = test_support::visibleTexts(empty);
    // Empty labels count as visible texts, so they are dropped before comparing.
    emptyTexts.removeAll(QString());
    EXPECT_EQ(emptyTexts, QStringList{QStringLiteral("Thẻ")});
    // An empty address leaves the picture in the loading state, not unavailable.
    EXPECT_EQ(empty->picture()->state(), EKycCardPicture::State::loading);
}
