#include "components/whole_marks_label.h"

#include <QPainter>
#include <QPicture>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

#include "components/whole_marks_text.h"

namespace onboarding {

WholeMarksLabel::WholeMarksLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    // A widget's text takes the colour of the role its parent's background implies: ButtonText
    // inside a button, Text over a Base. A label's colour is the one it was given, wherever it
    // is placed.
    setForegroundRole(QPalette::WindowText);
}

bool WholeMarksLabel::drawsPlainText() const {
    if (!pixmap().isNull() || movie() || !picture().isNull()) {
        return false;
    }
    const bool rich = textFormat() == Qt::RichText ||
                      (textFormat() == Qt::AutoText && Qt::mightBeRichText(text()));
    // Selectable text is drawn by QLabel's text control.
    const bool selectable =
        textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return !rich && !selectable;
}

int WholeMarksLabel::heightAt(int width) const {
    const QMargins margins = contentsMargins();
    const int around = 2 * margin();
    const int textWidth = width - margins.left() - margins.right() - around;
    return wholeMarksTextSize(font(), text(), textWidth, wordWrap()).height() + margins.top() +
           margins.bottom() + around;
}

QSize WholeMarksLabel::sizeHint() const {
    // The width a QLabel would take (for a wrapping text, its choice of a pleasing width).
    const QSize label = QLabel::sizeHint();
    if (!drawsPlainText()) {
        return label;
    }
    return {label.width(), heightAt(label.width())};
}

QSize WholeMarksLabel::minimumSizeHint() const {
    const QSize label = QLabel::minimumSizeHint();
    if (!drawsPlainText()) {
        return label;
    }
    // As QLabel: a wrapping text may be as low as its lines on one row.
    const int preferred = sizeHint().height();
    return {label.width(), wordWrap() ? std::min(preferred, heightAt(QWIDGETSIZE_MAX)) : preferred};
}

int WholeMarksLabel::heightForWidth(int width) const {
    if (!drawsPlainText()) {
        return QLabel::heightForWidth(width);
    }
    return heightAt(width);
}

void WholeMarksLabel::paintEvent(QPaintEvent* event) {
    if (!drawsPlainText()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const int around = margin();
    const QRect inside = contentsRect().adjusted(around, around, -around, -around);
    QStyleOption option;
    option.initFrom(this);
    painter.setPen(QPen(option.palette.brush(foregroundRole()), 1));
    painter.setFont(font());
    drawWholeMarksText(painter, inside, QStyle::visualAlignment(layoutDirection(), alignment()),
                       wordWrap(), text());
}

}  // namespace onboarding
