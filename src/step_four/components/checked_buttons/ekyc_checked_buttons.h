// A row of single-choice option buttons (gender, yes or no, where the card goes). The row marks
// the option at the position its owner passes and, on a tap, marks the tapped one at once and
// reports it; the owner stores the choice and rebuilds the row from its model.
#pragma once

#include <QList>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

#include "apis/models/json_fields.h"

namespace onboarding {

struct EKycCheckedButtonModel {
    // The option's position in its list, from 0: the row marks and reports by it.
    int index = 0;
    QString name;
    QString tag;

    Json toJson() const;
};

class EKycCheckedButton : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 48;
    static constexpr int kGap = 20;

    EKycCheckedButton(EKycCheckedButtonModel model, bool isSelected, bool isLast,
                      std::function<void(const EKycCheckedButtonModel&)> onTap,
                      QWidget* parent = nullptr);

    const EKycCheckedButtonModel& model() const { return _model; }
    bool isSelected() const { return _isSelected; }
    bool isLast() const { return _isLast; }
    // The box itself, without the gap after it.
    QRect boxRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    EKycCheckedButtonModel _model;
    bool _isSelected;
    bool _isLast;
    std::function<void(const EKycCheckedButtonModel&)> _onTap;
    QPixmap _tick;
};

class EKycCheckedButtons : public QWidget {
    Q_OBJECT

public:
    // `selectedIndex` -1: no option marked.
    EKycCheckedButtons(QList<EKycCheckedButtonModel> items,
                       std::function<void(const EKycCheckedButtonModel&)> onChanged,
                       int selectedIndex, QWidget* parent = nullptr);

    int selectedIndex() const { return _selectedIndex; }
    QList<EKycCheckedButton*> buttons() const { return _buttons; }
    EKycCheckedButton* button(int position) const { return _buttons.value(position); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void place();

    QList<EKycCheckedButtonModel> _items;
    std::function<void(const EKycCheckedButtonModel&)> _onChanged;
    int _selectedIndex;
    QList<EKycCheckedButton*> _buttons;
};

}  // namespace onboarding
