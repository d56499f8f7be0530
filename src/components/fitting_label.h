// A one-line label that never cuts its text: given less width than its text needs at its own
// size, it draws the text smaller (down to a floor) instead of clipping it. For texts that must
// be read whole, such as an account number or an amount, in columns of a narrow phone.
#pragma once

#include <QLabel>

namespace onboarding {

class FittingLabel : public QLabel {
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
