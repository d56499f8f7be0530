// The panel that describes the digital-banking service package, opened under its title on the
// services screen by "Chi tiết". Its texts are fixed.
#pragma once

#include <QFrame>

namespace onboarding {

class DetailOrvaneLuma : public QFrame {
    Q_OBJECT

public:
    explicit DetailOrvaneLuma(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace onboarding
