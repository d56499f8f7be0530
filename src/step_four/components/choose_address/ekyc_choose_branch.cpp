#include "step_four/components/choose_address/ekyc_choose_branch.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"
#include "helpers/console_log.h"
#include "step_four/components/choose_address/chooser_parts.h"
#include "step_four/components/choose_address/ekyc_choose_address.h"

namespace onboarding {

QList<EKycSearchableListModel> branchEntriesOf(const QList<BranchInfos>& branches) {
    QList<EKycSearchableListModel> entries;
    for (const BranchInfos& branch : branches) {
        entries.append(
            EKycSearchableListModel::withPlainName(branch.branchCode, branch.branchName));
    }
    return entries;
}

EKycChooseBranch::EKycChooseBranch(Inputs inputs, QWidget* parent)
    : QWidget(parent),
      _inputs(std::move(inputs)),
      _provinceLabel(kChooseLabel),
      _districtLabel(kChooseLabel),
      _branchLabel(kChooseLabel) {
    setObjectName(QStringLiteral("ekyc_choose_branch"));
    loadCity();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chooserCaption(QStringLiteral("Tỉnh/ Thành phố"), this));
    column->addSpacing(18);
    _provinceBox = new EKycChooserBox(
        _provinceLabel, [this] { openCityDialog(); }, this);
    _provinceBox->setObjectName(QStringLiteral("ekyc_branch_province_box"));
    column->addWidget(_provinceBox);
    column->addSpacing(16);

    _districtBox = new EKycChooserBox(
        _districtLabel, [this] { openDistrictDialog(); }, this);
    _districtBox->setObjectName(QStringLiteral("ekyc_branch_district_box"));
    _branchBox = new EKycChooserBox(
        _branchLabel, [this] { openBranchDialog(); }, this);
    _branchBox->setObjectName(QStringLiteral("ekyc_branch_box"));
    _branchError = new EKycChooserErrorLine(false, this);
    // The district's column keeps an empty line under its box, so that both stay level.
    column->addLayout(chooserPair(QStringLiteral("Quận huyện"), _districtBox,
                                  new EKycChooserErrorLine(false, this),
                                  QStringLiteral("Chi nhánh"), _branchBox, _branchError, 18, this));

    _addressBlock = new QWidget(this);
    auto* address = new QVBoxLayout(_addressBlock);
    address->setContentsMargins(0, 16, 0, 0);
    address->setSpacing(11);
    address->addWidget(chooserCaption(QStringLiteral("Địa chỉ chi tiết"), _addressBlock));
    _address = new WholeMarksLabel(QString(), _addressBlock);
    _address->setObjectName(QStringLiteral("ekyc_branch_address"));
    _address->setFont(ekyc_style::medium(14));
    _address->setWordWrap(true);
    QPalette dark = _address->palette();
    dark.setColor(QPalette::WindowText, ekyc_style::darkText);
    _address->setPalette(dark);
    address->addWidget(_address);
    column->addWidget(_addressBlock);
    column->addSpacing(11);
    showState();
}

void EKycChooseBranch::update(Inputs inputs) {
    _inputs = std::move(inputs);
    showState();
}

void EKycChooseBranch::loadCity() {
    // A branch preset is sought among the branches that a province lists as its own; one that
    // only its district lists leaves the box at "Chọn ...".
    for (const ProvinceInfos& province : _inputs.provinces) {
        if (!_inputs.presetProvinceCode.isEmpty() &&
            _inputs.presetProvinceCode == province.provinceCode) {
            _selectedProvinceCode = province.provinceCode;
            _provinceLabel = province.provinceName;
        }
        if (!_inputs.presetDistrictCode.isEmpty()) {
            for (const DistrictsInfos& district : province.districtsInfos) {
                if (district.districtCode == _inputs.presetDistrictCode) {
                    _selectedDistrictCode = district.districtCode;
                    _districtLabel = district.districtName;
                }
            }
        }
        if (!_inputs.presetBranchCode.isEmpty()) {
            for (const BranchInfos& branch : province.branchInfos) {
                if (branch.branchCode == _inputs.presetBranchCode) {
                    _selectedBranchCode = branch.branchCode;
                    _branchLabel = branch.branchName;
                    _selectedBranchAddress = branch.branchAddress;
                }
            }
        }
        _provinceEntries.append(
            EKycSearchableListModel::withPlainName(province.provinceCode, province.provinceName));
    }
}

void EKycChooseBranch::showState() {
    _provinceBox->setLabel(_provinceLabel);
    _districtBox->setLabel(_districtLabel);
    _branchBox->setLabel(_branchLabel);
    _branchError->setShown(_inputs.isBranchError);
    _address->setText(_selectedBranchAddress);
    _addressBlock->setVisible(!_selectedBranchAddress.isEmpty());
}

const ProvinceInfos* EKycChooseBranch::province(const QString& code) const {
    for (const ProvinceInfos& candidate : _inputs.provinces) {
        if (candidate.provinceCode == code) {
            return &candidate;
        }
    }
    return nullptr;
}

const DistrictsInfos* EKycChooseBranch::district(const QString& provinceCode,
                                                 const QString& districtCode) const {
    if (const ProvinceInfos* in = province(provinceCode)) {
        for (const DistrictsInfos& candidate : in->districtsInfos) {
            if (candidate.districtCode == districtCode) {
                return &candidate;
            }
        }
    }
    return nullptr;
}

void EKycChooseBranch::openCityDialog() {
    QPointer<EKycChooseBranch> self(this);
    openSearchableList(
        this, _provinceEntries, [self](std::optional<EKycSearchableListModel> entry) {
            if (!self || !entry) {
                return;
            }
            self->_districtEntries.clear();
            self->_branchEntries.clear();
            self->_selectedProvinceCode = entry->code;
            if (const ProvinceInfos* chosen = self->province(entry->code)) {
                consoleLog(QStringLiteral("provinceInfos: ") + chosen->provinceName);
                for (const DistrictsInfos& district : chosen->districtsInfos) {
                    consoleLog(QStringLiteral("District: ") + district.districtName);
                }
                self->_districtEntries = districtEntriesOf(*chosen);
                for (const BranchInfos& branch : chosen->branchInfos) {
                    consoleLog(QStringLiteral("Branches in provinces ") + branch.branchName);
                }
                // Until a district is chosen the branch picker offers the whole province.
                self->_branchEntries = branchEntriesOf(chosen->branchInfos);
            }
            self->_provinceLabel = entry->name;
            self->_districtLabel = kChooseLabel;
            self->_branchLabel = kChooseLabel;
            self->_selectedBranchAddress.clear();
            self->showState();
            if (self->_inputs.onProvinceSelected) {
                self->_inputs.onProvinceSelected(*entry);
            }
        });
}

void EKycChooseBranch::openDistrictDialog() {
    if (_districtEntries.isEmpty()) {
        if (const ProvinceInfos* chosen = province(_selectedProvinceCode)) {
            _districtEntries = districtEntriesOf(*chosen);
        }
    }
    QPointer<EKycChooseBranch> self(this);
    openSearchableList(
        this, _districtEntries, [self](std::optional<EKycSearchableListModel> entry) {
            if (!self || !entry) {
                return;
            }
            self->_branchEntries.clear();
            self->_selectedDistrictCode = entry->code;
            if (const DistrictsInfos* chosen =
                    self->district(self->_selectedProvinceCode, self->_selectedDistrictCode)) {
                self->_branchEntries = branchEntriesOf(chosen->branchInfos);
            }
            self->_districtLabel = entry->name;
            self->_branchLabel = kChooseLabel;
            self->_selectedBranchAddress.clear();
            self->showState();
            if (self->_inputs.onDistrictSelected) {
                self->_inputs.onDistrictSelected(*entry);
            }
        });
}

void EKycChooseBranch::openBranchDialog() {
    if (_branchEntries.isEmpty()) {
        if (const DistrictsInfos* chosen = district(_selectedProvinceCode, _selectedDistrictCode)) {
            _branchEntries = branchEntriesOf(chosen->branchInfos);
        }
    }
    QPointer<EKycChooseBranch> self(this);
    openSearchableList(this, _branchEntries, [self](std::optional<EKycSearchableListModel> entry) {
        if (!self || !entry) {
            return;
        }
        self->_selectedBranchCode = entry->code;
        QString address;
        if (const ProvinceInfos* chosen = self->province(self->_selectedProvinceCode)) {
            for (const BranchInfos& branch : chosen->branchInfos) {
                if (branch.branchCode == entry->code) {
                    address = branch.branchAddress;
                }
            }
        }
        self->_branchLabel = entry->name;
        self->_selectedBranchAddress = address;
        self->showState();
        if (self->_inputs.onBranchSelected) {
            self->_inputs.onBranchSelected(*entry, address, entry->name);
        }
    });
}

}  // namespace onboarding
