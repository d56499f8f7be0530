// The row of length tabs over the search results: the selected tab filled with the brand colour,
// the others white with a light grey border. The row scrolls sideways when the tabs do not fit.
#pragma once

#include <QAbstractButton>
#include <QScrollArea>
#include <functional>
#include <vector>

#include "step_two/select_buttons/ekyc_step_two_select_button_model.h"

namespace onboarding {

// The selected tab, filled with the brand colour.
class EKycStepTwoSelectButtonAction : public QAbstractButton {
    Q_OBJECT
public:
    EKycStepTwoSelectButtonAction(const QString& text, std::function<void()> onPressed,
                                  QWidget* parent = nullptr)
        : EKycStepTwoSelectButtonAction(text, true, std::move(onPressed), parent) {}
    bool isSelectedTab() const { return _selected; }
    QSize sizeHint() const override;

protected:
    EKycStepTwoSelectButtonAction(const QString& text, bool selected,
                                  std::function<void()> onPressed, QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    bool _selected;
};

// Any other tab: white with a light grey border and text.
class EKycStepTwoSelectButtonActionNoBg : public EKycStepTwoSelectButtonAction {
    Q_OBJECT
public:
    EKycStepTwoSelectButtonActionNoBg(const QString& text, std::function<void()> onPressed,
                                      QWidget* parent = nullptr)
        : EKycStepTwoSelectButtonAction(text, false, std::move(onPressed), parent) {}
};

class EKycStepTwoSelectButtons : public QScrollArea {
    Q_OBJECT
public:
    EKycStepTwoSelectButtons(std::vector<EKycStepTwoSelectButtonModel> items, int selectedIndex,
                             std::function<void(const EKycStepTwoSelectButtonModel&)> onTap,
                             QWidget* parent = nullptr);
    const std::vector<EKycStepTwoSelectButtonAction*>& tabs() const { return _tabs; }

private:
    std::vector<EKycStepTwoSelectButtonAction*> _tabs;
};

}  // namespace onboarding
