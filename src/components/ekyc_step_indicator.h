// The header of the numbered steps: five circles joined by lines, the current step's title and
// the back arrow.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace onboarding {

class EKycStepIndicator : public QWidget {
    Q_OBJECT

public:
    EKycStepIndicator(int step, std::function<void()> onBack, QWidget* parent = nullptr);

    static QString titleForStep(int step);

    // Where circle n (1 to 5) sits, for drawing and for checking what was drawn.
    QPointF circleCenter(int n) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int _step;
    std::function<void()> _onBack;
    QLabel* _title;
    QPushButton* _back;
};

}  // namespace onboarding
