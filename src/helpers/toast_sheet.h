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

    // Toasts shown at the same time stack upwards instead of covering each other: level 0 sits
    // at the bottom, each further level one toast's place above.
    int stackLevel() const { return _stackLevel; }
    void setStackLevel(int level);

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
    int _stackLevel = 0;
};

}  // namespace onboarding
