// A label that never cuts its text nor wraps it: given less width than its lines need at its own
// size, it draws the text smaller (down to a floor, by components/fitting_text_size.h) instead of
// clipping or rewrapping it. For texts that must be read whole, such as an account number or an
// amount, or a text whose line breaks are given, in columns of a narrow phone.
#pragma once

#include "components/whole_marks_label.h"

namespace onboarding {

class FittingLabel : public WholeMarksLabel {
    Q_OBJECT

public:
    FittingLabel(const QString& text, const QFont& font, QWidget* parent = nullptr);

    // The size the text is drawn at now, in pixels.
    int shownPixelSize() const { return font().pixelSize(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize sizeAt(int pixelSize) const;
    void fit();

    QFont _nominal;
};

}  // namespace onboarding
