// The branch block of the services form: province, district and branch, each picked from the
// service's province tree with branches, and the chosen branch's address under the boxes. It
// reports every choice to its owner and checks nothing; the presets are read when the chooser
// is created, the error flag at every `update`.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "apis/models/response/province_response_model.h"
#include "step_four/components/choose_address/ekyc_searchable_list.h"

class QLabel;

namespace onboarding {

class EKycChooserBox;
class EKycChooserErrorLine;

class EKycChooseBranch : public QWidget {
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

    EKycChooserBox* provinceBox() const { return _provinceBox; }
    EKycChooserBox* districtBox() const { return _districtBox; }
    EKycChooserBox* branchBox() const { return _branchBox; }
    EKycChooserErrorLine* branchError() const { return _branchError; }
    QString selectedBranchAddress() const { return _selectedBranchAddress; }
    QLabel* addressText() const { return _address; }

private:
    void loadCity();
    void openCityDialog();
    void openDistrictDialog();
    void openBranchDialog();
    void showState();
    const ProvinceInfos* province(const QString& code) const;
    const DistrictsInfos* district(const QString& provinceCode, const QString& districtCode) const;

    Inputs _inputs;
    QString _provinceLabel;
    QString _districtLabel;
    QString _branchLabel;
    QList<EKycSearchableListModel> _provinceEntries;
    QList<EKycSearchableListModel> _districtEntries;
    QList<EKycSearchableListModel> _branchEntries;
    QString _selectedProvinceCode;
    QString _selectedDistrictCode;
    QString _selectedBranchCode;
    QString _selectedBranchAddress;

    EKycChooserBox* _provinceBox;
    EKycChooserBox* _districtBox;
    EKycChooserBox* _branchBox;
    EKycChooserErrorLine* _branchError;
    QWidget* _addressBlock;
    QLabel* _address;
};

QList<EKycSearchableListModel> branchEntriesOf(const QList<BranchInfos>& branches);

}  // namespace onboarding
