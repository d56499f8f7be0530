/*
 * Shows an HTML paragraph from one QTextDocument laid out at the widget's width, and finds the
 * link under a point. heightForWidth and layOut share that document's text width, so hit tests and
 * painting first lay it out again at the current width. A left-button release over a link passes
 * its href to the callback.
 */
#include "step_three/linked_paragraph.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QPainter>

namespace onboarding {

LinkedParagraph::LinkedParagraph(const QString& html, const QFont& font,
                                 std::function<void(QString)> onLink, QWidget* parent)
    : QWidget(parent), _onLink(std::move(onLink)) {
    _document.setDefaultFont(font);
    _document.setDocumentMargin(0);
    _document.setHtml(html);
    // Without tracking, move events come only while a button is held, so the hover cursor would
    // not change.
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int LinkedParagraph::heightForWidth(int width) const {
    if (_document.textWidth() != width) {
        _document.setTextWidth(width);
    }
    // Rounded up: a height of 40.2 gives 41, so the last line is not cut.
    return qCeil(_document.size().height());
}

QSize LinkedParagraph::sizeHint() const {
    // Before the first resize the width is 0, so the hint uses 300.
    const int width = this->width() > 0 ? this->width() : 300;
    return {width, heightForWidth(width)};
}

QString LinkedParagraph::anchorAt(const QPoint& point) const {
    // heightForWidth may have left the document at another width; this keeps hit tests matching
    // the painted text.
    layOut();
    return _document.documentLayout()->anchorAt(point);
}

void LinkedParagraph::layOut() const {
    // Laying the text out again is costly: only when the width has changed.
    if (_document.textWidth() != width()) {
        _document.setTextWidth(width());
    }
}

void LinkedParagraph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    layOut();
    _document.drawContents(&painter, rect());
}

void LinkedParagraph::resizeEvent(QResizeEvent* event) {
    layOut();
    QWidget::resizeEvent(event);
}

void LinkedParagraph::mouseMoveEvent(QMouseEvent* event) {
    setCursor(anchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor
                                                              : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void LinkedParagraph::mouseReleaseEvent(QMouseEvent* event) {
    const QString href = anchorAt(event->position().toPoint());
    // A miss, another button or no callback falls through to the base handler.
    if (!href.isEmpty() && event->button() == Qt::LeftButton && _onLink) {
        _onLink(href);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace onboarding
