// The red banner under a card capture window: why the last picture was refused (by the engine
// or by the service). While hidden it keeps its place as an empty space 34 high, so the capture
// control does not move. Shared by the step-three and the capture-mode card pages.
#pragma once

#include <QWidget>

class QLabel;

namespace onboarding {

class CaptureErrorBanner : public QWidget {
    Q_OBJECT

public:
    static inline const QColor kRed{0xE2, 0x06, 0x00};

    explicit CaptureErrorBanner(QWidget* parent = nullptr);

    // The box behind the text (light red with a white outline unless set).
    void setBoxColours(const QColor& fill, const QColor& outline);

    // Shown with that text (an empty text gives an empty banner), or the empty space.
    void setBanner(bool shown, const QString& message);
    bool isBannerShown() const { return _shown; }
    QString message() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _shown = false;
    QColor _fill;
    QColor _outline = Qt::white;
    QLabel* _text;
};

}  // namespace onboarding
