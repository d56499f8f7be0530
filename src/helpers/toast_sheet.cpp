/*
 * Draws a toast as a full-size, see-through widget whose only painted part is a rounded box around
 * a centred, wrapping white label near the bottom edge. The constructor styles the label and calls
 * placeBox. resizeEvent and setStackLevel call placeBox again, so the label follows the widget's
 * size and stack level. boxGeometry derives the painted box from the label's geometry plus
 * padding, and both paintEvent and mousePressEvent use it, so what is drawn and what counts as a
 * press inside the box always match.
 */
#include "helpers/toast_sheet.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "components/whole_marks_label.h"

namespace onboarding {
namespace {

constexpr int kSideMargin = 30;
constexpr int kBottomMargin = 50;
constexpr int kAreaHeight = 100;
constexpr int kPaddingX = 16;
constexpr int kPaddingY = 14;
constexpr qreal kRadius = 10;

}  // namespace

ToastSheet::ToastSheet(const QString& message, bool error, QWidget* parent)
    : QWidget(parent), _label(new WholeMarksLabel(message, this)), _error(error) {
    // Leaves everything outside the painted box unfilled, so the barrier shows the screen beneath
    // it.
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("toast"));
    _label->setObjectName(QStringLiteral("toastMessage"));
    _label->setAlignment(Qt::AlignCenter);
    _label->setWordWrap(true);
    // The message is shown as typed; markup in it is never read as rich text.
    _label->setTextFormat(Qt::PlainText);
    QFont font = _label->font();
    font.setPixelSize(15);
    _label->setFont(font);
    QPalette palette = _label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    _label->setPalette(palette);
    placeBox();
}

QString ToastSheet::message() const {
    return _label->text();
}

QRect ToastSheet::boxGeometry() const {
    return _label->geometry().adjusted(-kPaddingX, -kPaddingY, kPaddingX, kPaddingY);
}

void ToastSheet::setStackLevel(int level) {
    // Negative levels are clamped to 0, the bottom place.
    _stackLevel = std::max(0, level);
    placeBox();
    update();
}

void ToastSheet::placeBox() {
    // Worked example with a 400×800 sheet at level 1: bottom = 800 − 50 − 100 = 650, area = (30,
    // 550, 340, 100), maxText = 340 − 32 = 308, and the text height is capped at 100 − 28 = 72.
    const int bottom = height() - kBottomMargin - _stackLevel * kAreaHeight;
    const QRect area(kSideMargin, bottom - kAreaHeight, std::max(0, width() - 2 * kSideMargin),
                     kAreaHeight);
    const int maxText = std::max(0, area.width() - 2 * kPaddingX);
    const QFontMetrics metrics(_label->font());
    // One pixel of slack over the measured width. A short message keeps the width it needs; a long
    // one is capped at maxText and wraps.
    const int natural = metrics.horizontalAdvance(_label->text()) + 1;
    const int textWidth = std::min(natural, maxText);
    // heightForWidth can be non-positive, and then one line's height is used instead; the result
    // never exceeds the padded area's height.
    const int textHeight =
        std::min(_label->heightForWidth(textWidth) > 0 ? _label->heightForWidth(textWidth)
                                                       : metrics.height(),
                 area.height() - 2 * kPaddingY);
    const QRect text(area.left() + (area.width() - textWidth) / 2,
                     area.top() + (area.height() - textHeight) / 2, textWidth, textHeight);
    _label->setGeometry(text);
}

void ToastSheet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBox();
}

void ToastSheet::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(boxGeometry(), kRadius, kRadius);
    // The colour depends only on the error flag given at construction.
    painter.fillPath(path, QColor::fromRgba(_error ? kErrorColor : kPlainColor));
}

void ToastSheet::mousePressEvent(QMouseEvent* event) {
    // Press positions are in the sheet's coordinates, the same as boxGeometry, so a press inside
    // the box emits nothing.
    if (!boxGeometry().contains(event->position().toPoint())) {
        emit barrierPressed();
    }
    // Every press is accepted, inside the box or not, so it never reaches the widgets under the
    // sheet.
    event->accept();
}

}  // namespace onboarding
