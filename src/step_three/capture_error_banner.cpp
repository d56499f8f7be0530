/*
 * Shows a rounded box around a wrapped red label, or, when hidden, a fixed empty space 34 high.
 * setBanner switches between the two states by changing the height limits and the label's
 * visibility, then asks the layout to recompute. paintEvent draws the box only while shown,
 * falling back to a faint red fill when no fill colour was set.
 */
#include "step_three/capture_error_banner.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"

namespace onboarding {

CaptureErrorBanner::CaptureErrorBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("capture_error_banner"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    _text = new WholeMarksLabel(QString(), this);
    _text->setAlignment(Qt::AlignCenter);
    _text->setWordWrap(true);
    _text->setFont(ekyc_style::medium(14));
    QPalette palette = _text->palette();
    palette.setColor(QPalette::WindowText, kRed);
    _text->setPalette(palette);
    layout->addWidget(_text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Starts hidden, so the widget holds its fixed 34 height from construction on.
    setBanner(false, QString());
}

void CaptureErrorBanner::setBoxColours(const QColor& fill, const QColor& outline) {
    _fill = fill;
    _outline = outline;
    update();
}

void CaptureErrorBanner::setBanner(bool shown, const QString& message) {
    _shown = shown;
    _text->setText(message);
    _text->setVisible(shown);
    if (shown) {
        // Shown: at least 34 but free to grow with wrapped text; the maximum must be lifted
        // because the hidden state fixed it.
        setMinimumHeight(34);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        // Sets both minimum and maximum to 34, keeping the space even though the label is hidden.
        setFixedHeight(34);
    }
    // Tells the enclosing layout that the size limits changed.
    updateGeometry();
    update();
}

QString CaptureErrorBanner::message() const {
    return _text->text();
}

void CaptureErrorBanner::paintEvent(QPaintEvent*) {
    if (!_shown) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = _fill;
    // A default QColor is invalid, so an unset fill gives kRed at alpha 25 of 255, about 10%
    // opacity.
    if (!fill.isValid()) {
        fill = kRed;
        fill.setAlpha(25);
    }
    painter.setPen(QPen(_outline, 1));
    painter.setBrush(fill);
    // The half-pixel inset keeps the 1-wide outline on whole pixels inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

}  // namespace onboarding
