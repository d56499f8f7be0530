// What the address and the branch chooser have in common: three boxes over a `ChooserCascade`,
// each opening the picker of its level on the page's own stack. A choice the customer makes
// goes into the cascade, and then to the chooser of the kind, which shows it and tells its owner.
#pragma once

#include <QWidget>
#include <array>

#include "step_four/components/choose_address/chooser_cascade.h"

namespace onboarding {

class EKycChooserBox;

class EKycCascadeChooser : public QWidget {
    Q_OBJECT

public:
    using Level = ChooserCascade::Level;

    EKycChooserBox* provinceBox() const { return box(Level::province); }
    EKycChooserBox* districtBox() const { return box(Level::district); }

protected:
    // `boxNames` are the object names of the three boxes, from the province down.
    EKycCascadeChooser(const CascadeKind& kind, const QList<ProvinceInfos>& provinces,
                       const ChooserCascade::Presets& presets,
                       const std::array<QString, 3>& boxNames, QWidget* parent);

    EKycChooserBox* box(Level level) const { return _boxes[static_cast<std::size_t>(level)]; }
    const ChooserCascade& cascade() const { return _cascade; }
    // The tree of the owner's latest build, and the boxes' labels shown again.
    void followProvinces(const QList<ProvinceInfos>& provinces);
    void showLabels();

    // The cascade has taken the customer's choice at `level`.
    virtual void chosen(Level level, const EKycSearchableListModel& entry) = 0;

private:
    void open(Level level);

    ChooserCascade _cascade;
    std::array<EKycChooserBox*, 3> _boxes{};
};

// Runs a callback of a chooser's owner from a copy: the owner's next build, which the callback
// may set off, replaces the inputs that hold it.
template <typename Callback, typename... Args>
void tellOwner(const Callback& callback, const Args&... args) {
    if (const Callback copy = callback) {
        copy(args...);
    }
}

}  // namespace onboarding
