/*
 * Builds the branch picker on the shared three-level cascade: the base class owns the province,
 * district and branch boxes and the cascade state, and this class lays them out with captions, an
 * error line under the branch box and the chosen branch's address below. Every change ends in
 * `showState`, which redraws the labels, the error line and the address from the cascade and the
 * current inputs. The presets reach the base only in the constructor; `update` passes on just the
 * province tree.
 */
#include "step_four/components/choose_address/ekyc_choose_branch.h"

#include <QLabel>
#include <QVBoxLayout>

#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"
#include "step_four/components/choose_address/chooser_parts.h"

namespace onboarding {

EKycChooseBranch::EKycChooseBranch(Inputs inputs, QWidget* parent)
    : EKycCascadeChooser(
          kBranchCascade, inputs.provinces,
          {inputs.presetProvinceCode, inputs.presetDistrictCode, inputs.presetBranchCode},
          {QStringLiteral("ekyc_branch_province_box"), QStringLiteral("ekyc_branch_district_box"),
           QStringLiteral("ekyc_branch_box")},
          parent),
      _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("ekyc_choose_branch"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chooserCaption(QStringLiteral("Tỉnh/ Thành phố"), this));
    column->addSpacing(18);
    column->addWidget(provinceBox());
    column->addSpacing(16);

    _branchError = new EKycChooserErrorLine(false, this);
    // The district's column keeps an empty line under its box, so that both stay level.
    column->addLayout(chooserPair(
        QStringLiteral("Quận huyện"), districtBox(), new EKycChooserErrorLine(false, this),
        QStringLiteral("Chi nhánh"), branchBox(), _branchError, 18, this));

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
    // Runs once here so that a preset branch shows its address before any choice is made.
    showState();
}

void EKycChooseBranch::update(Inputs inputs) {
    _inputs = std::move(inputs);
    // Only the tree is handed on; new preset codes in `inputs` are not applied.
    followProvinces(_inputs.provinces);
    showState();
}

void EKycChooseBranch::showState() {
    showLabels();
    _branchError->setShown(_inputs.isBranchError);
    _address->setText(cascade().detail());
    // The whole block, caption included, stays hidden until the cascade has an address to show.
    _addressBlock->setVisible(!cascade().detail().isEmpty());
}

void EKycChooseBranch::chosen(Level level, const EKycSearchableListModel& entry) {
    // Redrawn before the owner hears of the choice, so the address label already matches what the
    // callback reports.
    showState();
    if (level == Level::third) {
        // A branch that its province does not list is reported without an address.
        tellOwner(_inputs.onBranchSelected, entry, cascade().detail(), entry.name);
        return;
    }
    tellOwner(level == Level::province ? _inputs.onProvinceSelected : _inputs.onDistrictSelected,
              entry);
}

}  // namespace onboarding
