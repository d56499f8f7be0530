/*
 * Builds the fee schedule as a scroll area over a white grid: a header row of three titles, then
 * one full-width band per model row with three cells over it (description, fee pill, examples).
 * Both scroll bars are off, so sideways movement comes only from the DragScroll filter on the
 * content and the SideScrollIndicator child. The content height is fixed to the header plus one
 * row height per entry, and the area takes that same height, so nothing scrolls up or down.
 */
#include "step_two/fee_modal/fee_table.h"

#include <QGridLayout>

#include "components/drag_scroll.h"
#include "components/ekyc_style.h"
#include "components/side_scroll_indicator.h"
#include "components/whole_marks_label.h"

namespace onboarding {
namespace {

// Colour for bands whose index is even; odd-index bands are white, so indexes 1 to 4 give white,
// grey, white, grey.
const QColor kEvenRowGrey{0xF4, 0xF5, 0xF7};
// Room on each side of a column's widest line, so that neighbouring columns never touch.
constexpr int kCellPadding = 5;
constexpr QSize kPillSize{100, 30};
constexpr int kColumns = 3;

// The Window palette colour is painted only with auto-fill on; without it the band stays
// transparent and the grey never shows.
void fill(QWidget* widget, const QColor& color) {
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

// A cell's text on its own lines only, centred, with the room of its column around it.
WholeMarksLabel* cellText(const QString& text, const QFont& font, const QColor& color,
                          QWidget* parent) {
    auto* label = new WholeMarksLabel(text, parent);
    label->setFont(font);
    // Without wrapping, a label is at least as wide as its widest line plus the padding, so the
    // grid widens the column instead of breaking text. The example text keeps only its own line
    // breaks.
    label->setWordWrap(false);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(kCellPadding, 0, kCellPadding, 0);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The fixed size keeps long fee text from growing the pill. The 15px radius is half the 30px
// height, which gives round ends.
QLabel* feePill(const QString& fee, QWidget* parent) {
    auto* pill = new QLabel(fee, parent);
    pill->setObjectName(QStringLiteral("fee_pill"));
    pill->setAlignment(Qt::AlignCenter);
    pill->setFixedSize(kPillSize);
    pill->setFont(ekyc_style::medium(12, QFont::DemiBold));
    pill->setStyleSheet(QStringLiteral("color: white; border-radius: 15px; background: %1;")
                            .arg(ekyc_style::brandColor().name()));
    return pill;
}

}  // namespace

FeeTable::FeeTable(const std::vector<FeeDetailModel>& rows, QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("fee_table"));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable widget lets the content stretch to the viewport when the columns fit. When its
    // minimum width exceeds the viewport, the horizontal range opens instead.
    setWidgetResizable(true);
    fill(this, Qt::white);

    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("fee_table_content"));
    fill(content, Qt::white);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    const char* const titles[kColumns] = {"Gói", "Phí đăng ký", "Ví dụ"};
    grid->setRowMinimumHeight(0, kHeaderHeight);
    for (int column = 0; column < kColumns; ++column) {
        grid->addWidget(
            cellText(QString::fromUtf8(titles[column]), ekyc_style::medium(14, QFont::DemiBold),
                     ekyc_style::brandColor(), content),
            0, column);
        // Equal stretch shares any room beyond the columns' minimum widths evenly among the three.
        grid->setColumnStretch(column, 1);
    }
    const QFont small = ekyc_style::medium(12);
    // Grid row 0 holds the titles, so model rows start at 1.
    int line = 1;
    for (const FeeDetailModel& entry : rows) {
        // The band goes in first, so the row's cells lie over it.
        auto* band = new QWidget(content);
        band->setObjectName(QStringLiteral("fee_row_%1").arg(entry.index));
        // The colour follows entry.index, not the row's position in the vector.
        fill(band, entry.index % 2 == 1 ? QColor(Qt::white) : kEvenRowGrey);
        band->setFixedHeight(kRowHeight);
        // The band spans all three columns and is added before the cells, so they paint on top.
        grid->addWidget(band, line, 0, 1, kColumns);
        grid->addWidget(
            cellText(entry.packageNameDescription, small, ekyc_style::mutedGrey, content), line, 0);
        // The pill keeps its size: its column is as wide as the pill and its room.
        auto* pillCell = new QWidget(content);
        // With the pill at 100 and padding 5, the cell is at least 110 wide.
        pillCell->setMinimumWidth(kPillSize.width() + 2 * kCellPadding);
        auto* pillRow = new QHBoxLayout(pillCell);
        pillRow->setContentsMargins(0, 0, 0, 0);
        pillRow->addWidget(feePill(entry.fee, pillCell), 0, Qt::AlignCenter);
        grid->addWidget(pillCell, line, 1);
        grid->addWidget(cellText(entry.example, small, ekyc_style::mutedGrey, content), line, 2);
        ++line;
    }
    // With four rows this is 46 + 4 × 73 = 338.
    content->setFixedHeight(kHeaderHeight + kRowHeight * static_cast<int>(rows.size()));
    setFixedHeight(content->height());
    setWidget(content);
    // The filter is owned by the table and watches the content widget's events.
    content->installEventFilter(new DragScroll(this));
    // Parented to the table, which owns and deletes it; no pointer is kept here.
    new SideScrollIndicator(this);
}

}  // namespace onboarding
