// The layout check against small widgets whose faults are known: it must find a cut text and a
// widget out of the window, and say nothing of a layout that fits.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "test_support/layout_check.h"
#include "test_support/widget_helpers.h"

namespace {

const QString kLongText =
    QStringLiteral("Cục Cảnh sát quản lý hành chính về trật tự xã hội, Bộ Công an, Hà Nội");

TEST(LayoutCheck, FindsTextsThatDoNotFitTheirBox) {
    struct Case {
        const char* what;
        bool wraps;
        QSize size;
        bool cut;
    };
    const int line = QFontMetrics(QFont()).height();
    for (const Case& c : {Case{"wrapped, tall enough", true, {200, line * 6}, false},
                          Case{"wrapped, one line high", true, {200, line}, true},
                          Case{"one line, too narrow", false, {200, line * 6}, true},
                          Case{"one line, wide enough", false, {800, line}, false}}) {
        SCOPED_TRACE(c.what);
        QWidget window;
        auto* label = new QLabel(kLongText, &window);
        label->setWordWrap(c.wraps);
        label->setGeometry(QRect(QPoint(0, 0), c.size));
        test_support::showOffscreen(&window, {900, 400});
        EXPECT_EQ(test_support::textsCut(&window).size(), c.cut ? 1 : 0)
            << test_support::textsCut(&window).join('\n').toStdString();
    }
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Tiếp tục với một nút rất dài"), &window);
    button->setGeometry(0, 0, 40, 40);
    test_support::showOffscreen(&window, {200, 200});
    EXPECT_EQ(test_support::textsCut(&window).size(), 1);
}

// A label as high as its font's ascent and descent cuts the tilde over Ễ and the hook over Ở;
// the same label a few rows higher draws them whole; a text without marks above its capitals
// is whole in the tight box too.
TEST(LayoutCheck, FindsInkCutAtALabelsTopOrBottom) {
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    font.setPixelSize(14);
    const int line = QFontMetrics(font).height();
    struct Case {
        const char* text;
        int room;
        bool cut;
    };
    for (const Case& c : {Case{"NGUYỄN VĂN AN", 0, true}, Case{"CỤC TRƯỞNG", 0, true},
                          Case{"NGUYỄN VĂN AN", 8, false}, Case{"NGUYEN VAN AN", 0, false}}) {
        SCOPED_TRACE(c.text);
        QWidget window;
        auto* label = new QLabel(QString::fromUtf8(c.text), &window);
        label->setFont(font);
        label->setGeometry(10, 40, 300, line + c.room);
        test_support::showOffscreen(&window, {400, 200});
        const QStringList faults = test_support::inkCut(&window);
        EXPECT_EQ(faults.size(), c.cut ? 1 : 0) << faults.join('\n').toStdString();
        if (c.cut) {
            EXPECT_TRUE(
                test_support::layoutFaults(&window).join('\n').contains(QStringLiteral("ink cut")));
        }
    }
}

TEST(LayoutCheck, FindsWidgetsOutsideTheWindowOrBelowAScrolledViewport) {
    QWidget window;
    auto* inside = new QWidget(&window);
    inside->setGeometry(10, 10, 100, 100);
    auto* below = new QWidget(&window);
    below->setGeometry(10, 150, 100, 100);
    test_support::showOffscreen(&window, {200, 200});
    const QStringList faults = test_support::widgetsOutsideWindow(&window);
    ASSERT_EQ(faults.size(), 1) << faults.join('\n').toStdString();

    below->setGeometry(10, 100, 100, 100);
    EXPECT_EQ(test_support::widgetsOutsideWindow(&window), QStringList());

    // A column taller than its scroll area: what needs scrolling to be seen counts.
    QWidget page;
    auto* scroll = new QScrollArea(&page);
    scroll->setGeometry(0, 0, 200, 200);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* button = new QPushButton(QStringLiteral("OK"));
    column->addSpacing(400);
    column->addWidget(button);
    scroll->setWidget(content);
    test_support::showOffscreen(&page, {200, 200});
    const QStringList scrolled = test_support::widgetsOutsideWindow(&page);
    EXPECT_TRUE(scrolled.join('\n').contains(QStringLiteral("QPushButton")))
        << scrolled.join('\n').toStdString();
}

}  // namespace
