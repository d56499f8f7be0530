// A label over its value: the review screens' "Họ và tên", "Số CMND/ CCCD", … pairs.
#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace onboarding {

class EKycLabelInfo : public QWidget {
    Q_OBJECT

public:
    EKycLabelInfo(const QString& label, const QString& value, const QColor& valueColor,
                  QWidget* parent = nullptr);

    QLabel* labelText() const { return _label; }
    QLabel* valueText() const { return _value; }

protected:
    QLabel* _label;
    QLabel* _value;
};

// The same pair for a long value ("Nơi cấp"), which wraps within the screen's width less 96,
// and follows that width when the screen's size changes.
class EKycLabelInfoCMND : public EKycLabelInfo {
    Q_OBJECT

public:
    EKycLabelInfoCMND(const QString& label, const QString& value, const QColor& valueColor,
                      QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followScreenWidth();

    QPointer<QWidget> _screen;  // the window whose width the value wraps within
};

}  // namespace onboarding
