// A drop-down selector in a light-grey box with the module's own arrow. It shows the entry the
// screen says is chosen and reports a choice; only a rebuild with another index changes it.
#pragma once

#include <QFrame>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;

namespace onboarding {

struct EKycDropDownButtonModel {
    int id = 0;
    QString title;
    QString value;
};

class EKycDropDownButton : public QFrame {
    Q_OBJECT

public:
    EKycDropDownButton(std::vector<EKycDropDownButtonModel> items, int selectedIndex,
                       std::function<void(std::optional<int>)> onChanged,
                       QWidget* parent = nullptr);

    QComboBox* comboBox() const { return _combo; }
    // The title shown as chosen (a tab in it shown as a blank); empty when the index names no
    // entry.
    QString shownTitle() const;

private:
    std::vector<EKycDropDownButtonModel> _items;
    int _selectedIndex;
    std::function<void(std::optional<int>)> _onChanged;
    QComboBox* _combo;
};

}  // namespace onboarding
