// The toast's sheet: a transparent barrier over the whole screen with the message box near its
// bottom edge. A press on the barrier outside the box closes the toast.
#pragma once

#include <QWidget>

class QLabel;

namespace onboarding {

class ToastSheet : public QWidget {
    Q_OBJECT
public:
    static inline const QRgb kErrorColor = 0xB2E10700;
    static inline const QRgb kPlainColor = 0xB2000000;

    ToastSheet(const QString& message, bool error, QWidget* parent = nullptr);

    QString message() const;
    bool isError() const { return _error; }
    // The message box in the sheet's coordinates.
    QRect boxGeometry() const;

signals:
    void barrierPressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeBox();

    QLabel* _label;
    bool _error;
};

}  // namespace onboarding
