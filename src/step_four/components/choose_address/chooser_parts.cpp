/*
 * Draws the chooser box and builds the caption, the side-by-side pair and the error line that both
 * choosers are laid out from. The box paints itself: a rounded grey frame, the arrow on the right,
 * and the label fitted into the room left of it by `shownLabel`, which both `paintEvent` and
 * `showsWholeLabel` call. A left-button release inside the box runs its tap action.
 */
#include "step_four/components/choose_address/chooser_parts.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"
#include "components/whole_marks_text.h"

namespace onboarding {
namespace {

// Every box is this tall whatever its label; a two-line label must fit in the 44 that `labelRect`
// leaves of it.
constexpr int kBoxHeight = 48;
constexpr int kArrowSize = 14;
constexpr int kBoxPadding = 12;
// Below this a name is no longer read at a glance.
constexpr int kSmallestLabelSize = 12;
const QColor kBoxFill{0xF5, 0xF6, 0xF7};
const QColor kBoxBorder{0xE4, 0xE7, 0xEA};

}  // namespace

EKycChooserBox::EKycChooserBox(const QString& label, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), _label(label), _onTap(std::move(onTap)) {
    setFixedHeight(kBoxHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(ekyc_style::medium(14));
    _arrow = QPixmap(ekyc_style::assetPath(QStringLiteral("assets/images/ic_arrow_down.png")));
    if (_onTap) {
        setCursor(Qt::PointingHandCursor);
    }
}

void EKycChooserBox::setLabel(const QString& label) {
    _label = label;
    update();
}

QSize EKycChooserBox::sizeHint() const {
    return {120, kBoxHeight};
}

QSize EKycChooserBox::minimumSizeHint() const {
    // Both paddings, the arrow and 24 for the label: 12 + 12 + 14 + 24 = 62 wide.
    return {2 * kBoxPadding + kArrowSize + 24, kBoxHeight};
}

void EKycChooserBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kBoxBorder, 1));
    painter.setBrush(kBoxFill);
    // Inset by half a pixel so the 1-pixel border falls on whole pixels instead of blurring across
    // two.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);

    // The arrow sits 12 from the right edge and is centred: in a 48-high box its top is (48 − 14)
    // / 2 = 17.
    const QRect arrow(width() - kBoxPadding - kArrowSize, (height() - kArrowSize) / 2, kArrowSize,
                      kArrowSize);
    painter.drawPixmap(arrow, _arrow);

    const ShownLabel shown = shownLabel();
    painter.setPen(ekyc_style::darkText);
    painter.setFont(shown.font);
    drawWholeMarksText(painter, labelRect(), Qt::AlignLeft | Qt::AlignVCenter, true, shown.text);
}

QRect EKycChooserBox::labelRect() const {
    const int arrowLeft = width() - kBoxPadding - kArrowSize;
    // The label starts after the left padding and ends 20 short of the arrow (2 × 12 − 4). For a
    // box 200 wide: the arrow starts at 174, and the label runs from 12 to 166, 154 wide and 44
    // high.
    return {kBoxPadding, 2, arrowLeft - 2 * kBoxPadding + 4, height() - 4};
}

// A long name takes a second line, drawn a little smaller where that makes it fit whole; one
// longer still is cut with an ellipsis there, and the box keeps its height (the picker shows
// the whole name).
EKycChooserBox::ShownLabel EKycChooserBox::shownLabel() const {
    const QRect text = labelRect();
    // Measured as drawn: wrapped lines with the room of their marks.
    const auto fits = [&](const QFont& font, const QString& shown) {
        const QSize needed = wholeMarksTextSize(font, shown, text.width(), true);
        return needed.height() <= text.height() && needed.width() <= text.width();
    };
    QFont font = this->font();
    // Tries the font's pixel size and each smaller one down to 12, returning the first size at
    // which the whole label fits.
    for (int size = font.pixelSize(); size >= kSmallestLabelSize; --size) {
        font.setPixelSize(size);
        if (fits(font, _label)) {
            return {font, _label, true};
        }
    }
    // Nothing fit, so the font stays at the last size tried and the label is cut instead. Each
    // pass elides the full label to about one average character narrower than the last try, until
    // it fits or one character is left.
    const QFontMetrics metrics(font);
    QString shown = _label;
    while (shown.size() > 1 && !fits(font, shown)) {
        shown = metrics.elidedText(_label, Qt::ElideRight,
                                   metrics.horizontalAdvance(shown) - metrics.averageCharWidth());
    }
    // `whole` is false whenever a cut was needed, and that is what `showsWholeLabel` reports.
    return {font, shown, shown == _label};
}

void EKycChooserBox::mouseReleaseEvent(QMouseEvent* event) {
    // Acts only when the release falls inside the box, so a press dragged out of it taps nothing;
    // an inert box passes the event on.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _onTap) {
        // The tap may replace this box; the action runs from a copy.
        const std::function<void()> tap = _onTap;
        tap();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

QLabel* chooserCaption(const QString& text, QWidget* parent) {
    auto* caption = new WholeMarksLabel(text, parent);
    caption->setFont(ekyc_style::medium(14));
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, ekyc_style::mediumGrey);
    caption->setPalette(p);
    return caption;
}

QLayout* chooserPair(const QString& leftCaption, EKycChooserBox* left,
                     EKycChooserErrorLine* leftError, const QString& rightCaption,
                     EKycChooserBox* right, EKycChooserErrorLine* rightError, int captionGap,
                     QWidget* parent) {
    auto* pair = new QHBoxLayout;
    // The two columns are 16 apart and each gets stretch 1, so the boxes share the width equally.
    pair->setSpacing(16);
    const auto column = [&](const QString& caption, EKycChooserBox* box,
                            EKycChooserErrorLine* error) {
        auto* side = new QVBoxLayout;
        side->setSpacing(0);
        side->addWidget(chooserCaption(caption, parent));
        side->addSpacing(captionGap);
        side->addWidget(box);
        side->addWidget(error);
        pair->addLayout(side, 1);
    };
    column(leftCaption, left, leftError);
    column(rightCaption, right, rightError);
    return pair;
}

EKycChooserErrorLine::EKycChooserErrorLine(bool shown, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("ekyc_chooser_error"));
    setFont(ekyc_style::medium(12));
    QPalette p = palette();
    p.setColor(QPalette::WindowText, ekyc_style::errorRed);
    setPalette(p);
    setContentsMargins(0, 8, 0, 0);
    // The height is fixed at the top margin plus one text line, so the line takes the same room
    // with or without its message and paired boxes stay level.
    setFixedHeight(8 + QFontMetrics(font()).height());
    setShown(shown);
}

void EKycChooserErrorLine::setShown(bool shown) {
    // Shown means the required-field text and hidden means empty text, which is what `isShown`
    // reads back.
    setText(shown ? kFieldRequired : QString());
}

}  // namespace onboarding
