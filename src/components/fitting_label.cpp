#include "components/fitting_label.h"

#include "components/fitting_text_size.h"
#include "components/whole_marks_text.h"

namespace onboarding {

namespace {

// Below this an amount is no longer readable on a phone.
constexpr int kSmallestPixelSize = 9;
// Besides its margins the label keeps a pixel past its text.
constexpr int kPastText = 1;

}  // namespace

FittingLabel::FittingLabel(const QString& text, const QFont& font, QWidget* parent)
    : WholeMarksLabel(text, parent), _nominal(font) {
    setFont(font);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize FittingLabel::sizeAt(int pixelSize) const {
    QFont f = _nominal;
    f.setPixelSize(pixelSize);
    const QMargins m = contentsMargins();
    // Measured as the label lays its text out: a text of several lines keeps each one whole,
    // marks included.
    const QSize text = wholeMarksTextSize(f, this->text(), 0, false);
    return {text.width() + m.left() + m.right() + kPastText, text.height() + m.top() + m.bottom()};
}

QSize FittingLabel::sizeHint() const {
    return sizeAt(_nominal.pixelSize());
}

QSize FittingLabel::minimumSizeHint() const {
    return {sizeAt(std::min(kSmallestPixelSize, _nominal.pixelSize())).width(),
            sizeHint().height()};
}

void FittingLabel::resizeEvent(QResizeEvent* event) {
    WholeMarksLabel::resizeEvent(event);
    fit();
}

void FittingLabel::fit() {
    const QMargins m = contentsMargins();
    const int size = fittingPixelSize(_nominal, text(), width() - m.left() - m.right() - kPastText,
                                      kSmallestPixelSize);
    if (size != font().pixelSize()) {
        QFont f = _nominal;
        f.setPixelSize(size);
        setFont(f);
    }
}

}  // namespace onboarding
