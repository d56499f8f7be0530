// The small outlined "Chi tiết" button of the services screen, which shows and hides the
// product detail panel; it is always enabled.
#pragma once

#include <QAbstractButton>
#include <functional>

namespace onboarding {

class EKycDetailButton : public QAbstractButton {
    Q_OBJECT

public:
    EKycDetailButton(const QString& title, std::function<void()> onPressed,
                     QWidget* parent = nullptr);

    QSize sizeHint() const override { return {63, 29}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace onboarding
