// A radio picture with its text; a tap anywhere on the row goes to the screen, which decides
// what is selected.
#pragma once

#include <QWidget>
#include <functional>

namespace onboarding {

class EKycRadio : public QWidget {
    Q_OBJECT

public:
    EKycRadio(bool selected, const QString& text, std::function<void()> onTap,
              QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool _selected;
    std::function<void()> _onTap;
};

}  // namespace onboarding
