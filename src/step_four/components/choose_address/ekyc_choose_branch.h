// The branch block of the services form: province, district and branch, each picked from the
// service's province tree with branches, and the chosen branch's address under the boxes. It is
// the address chooser's cascade with branches for wards. It reports every choice to its owner
// and checks nothing; the presets are read when the chooser is created, the error flag at every
// `update`.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "apis/models/response/province_response_model.h"
#include "step_four/components/choose_address/ekyc_cascade_chooser.h"
#include "step_four/components/choose_address/ekyc_searchable_list.h"

class QLabel;

namespace onboarding {

class EKycChooserBox;
class EKycChooserErrorLine;

class EKycChooseBranch : public EKycCascadeChooser {
    Q_OBJECT

public:
    using OnEntry = std::function<void(const EKycSearchableListModel&)>;
    // The chosen entry, the branch's address and its name.
    using OnBranch = std::function<void(const EKycSearchableListModel&, const QString& address,
                                        const QString& name)>;

    struct Inputs {
        QList<ProvinceInfos> provinces;
        QString presetProvinceCode;
        QString presetDistrictCode;
        QString presetBranchCode;
        bool isBranchError = false;
        OnEntry onProvinceSelected;
        OnEntry onDistrictSelected;
        OnBranch onBranchSelected;
    };

    explicit EKycChooseBranch(Inputs inputs, QWidget* parent = nullptr);

    void update(Inputs inputs);

    EKycChooserBox* branchBox() const { return box(Level::third); }
    EKycChooserErrorLine* branchError() const { return _branchError; }
    QString selectedBranchAddress() const { return cascade().detail(); }
    QLabel* addressText() const { return _address; }

private:
    void chosen(Level level, const EKycSearchableListModel& entry) override;
    void showState();

    Inputs _inputs;
    EKycChooserErrorLine* _branchError;
    QWidget* _addressBlock;
    QLabel* _address;
};

}  // namespace onboarding
