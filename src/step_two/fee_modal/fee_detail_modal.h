// The fee page of step two: the fee schedule of preferred numbers over the dimmed choice screen.
// It is opened directly on the navigator, outside the route-name history, and closes with "Đóng".
#pragma once

#include <QWidget>

namespace onboarding {

class FeeDetailModal : public QWidget {
    Q_OBJECT
public:
    explicit FeeDetailModal(QWidget* parent = nullptr);

    // Opens the page over the screen that holds `context`.
    static void open(QWidget* context);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace onboarding
