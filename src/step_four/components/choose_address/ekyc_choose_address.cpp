#include "step_four/components/choose_address/ekyc_choose_address.h"

#include <QPointer>
#include <QVBoxLayout>

#include "components/ekyc_edit_text.h"
#include "helpers/console_log.h"
#include "step_four/components/choose_address/chooser_parts.h"

namespace onboarding {
namespace {

const QString kAddressHint = QStringLiteral("Nhập địa chỉ chi tiết");

struct AddressParts {
    EKycChooserBox* province;
    EKycChooserErrorLine* provinceError;
    EKycChooserBox* district;
    EKycChooserErrorLine* districtError;
    EKycChooserBox* ward;
    EKycChooserErrorLine* wardError;
    EKycEditText* field;
    EKycChooserErrorLine* addressError;
};

// One layout for the chooser and its loading look, so that the two line up exactly.
void layOut(QWidget* block, const AddressParts& parts) {
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(chooserCaption(QStringLiteral("Tỉnh/ Thành phố"), block));
    column->addSpacing(12);
    column->addWidget(parts.province);
    column->addWidget(parts.provinceError);
    column->addSpacing(12);

    column->addLayout(chooserPair(QStringLiteral("Quận huyện"), parts.district, parts.districtError,
                                  QStringLiteral("Phường xã"), parts.ward, parts.wardError, 12,
                                  block));
    column->addSpacing(12);

    column->addWidget(chooserCaption(QStringLiteral("Địa chỉ chi tiết"), block));
    column->addSpacing(12);
    column->addWidget(parts.field);
    column->addWidget(parts.addressError);
}

EKycEditText* makeAddressField(const QString& text, const QString& hint, bool enabled,
                               std::function<void(const QString&)> changed,
                               std::function<void()> lostFocus, QWidget* parent) {
    EKycEditText::Options options;
    options.hintText = hint;
    options.maxLength = EKycChooseAddress::kAddressMaxLength;
    options.enabled = enabled;
    options.currentTextInputType = EKycKeyboardType::text;
    options.callback = std::move(changed);
    options.onEditTextLostFocus = std::move(lostFocus);
    auto* field = new EKycEditText(text, std::move(options), parent);
    field->setObjectName(QStringLiteral("ekyc_address_detail"));
    return field;
}

}  // namespace

QList<EKycSearchableListModel> provinceEntriesOf(const QList<ProvinceInfos>& provinces) {
    QList<EKycSearchableListModel> entries;
    for (const ProvinceInfos& province : provinces) {
        entries.append(
            EKycSearchableListModel::withPlainName(province.provinceCode, province.provinceName));
    }
    return entries;
}

QList<EKycSearchableListModel> districtEntriesOf(const ProvinceInfos& province) {
    QList<EKycSearchableListModel> entries;
    for (const DistrictsInfos& district : province.districtsInfos) {
        entries.append(
            EKycSearchableListModel::withPlainName(district.districtCode, district.districtName));
    }
    return entries;
}

QList<EKycSearchableListModel> wardEntriesOf(const DistrictsInfos& district) {
    QList<EKycSearchableListModel> entries;
    for (const WardsInfos& ward : district.wardsInfos) {
        entries.append(EKycSearchableListModel::withPlainName(ward.wardCode, ward.wardName));
    }
    return entries;
}

EKycChooseAddress::EKycChooseAddress(Inputs inputs, QWidget* parent)
    : QWidget(parent),
      _inputs(std::move(inputs)),
      _provinceLabel(kChooseLabel),
      _districtLabel(kChooseLabel),
      _wardLabel(kChooseLabel) {
    setObjectName(QStringLiteral("ekyc_choose_address"));
    consoleLog(QStringLiteral("------"));
    consoleLog(_inputs.presetProvinceCode);
    // The presets are sought in every province, as the tree may list a district or a ward
    // under more than one; a ward preset counts only with a district preset.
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
                if (_inputs.presetWardCode.isEmpty()) {
                    continue;
                }
                for (const WardsInfos& ward : district.wardsInfos) {
                    if (ward.wardCode == _inputs.presetWardCode) {
                        _wardLabel = ward.wardName;
                    }
                }
            }
        }
        _provinceEntries.append(
            EKycSearchableListModel::withPlainName(province.provinceCode, province.provinceName));
    }

    QPointer<EKycChooseAddress> self(this);
    AddressParts parts{new EKycChooserBox(
                           _provinceLabel, [this] { openCityDialog(); }, this),
                       new EKycChooserErrorLine(false, this),
                       new EKycChooserBox(
                           _districtLabel, [this] { openDistrictDialog(); }, this),
                       new EKycChooserErrorLine(false, this),
                       new EKycChooserBox(
                           _wardLabel, [this] { openWardDialog(); }, this),
                       new EKycChooserErrorLine(false, this),
                       makeAddressField(
                           _inputs.address, kAddressHint, true,
                           [self](const QString& text) {
                               if (self && self->_inputs.onAddressChanged) {
                                   self->_inputs.onAddressChanged(text);
                               }
                           },
                           [self] {
                               if (self && self->_inputs.onAddressLostFocus) {
                                   self->_inputs.onAddressLostFocus();
                               }
                           },
                           this),
                       new EKycChooserErrorLine(false, this)};
    _provinceBox = parts.province;
    _provinceBox->setObjectName(QStringLiteral("ekyc_province_box"));
    _districtBox = parts.district;
    _districtBox->setObjectName(QStringLiteral("ekyc_district_box"));
    _wardBox = parts.ward;
    _wardBox->setObjectName(QStringLiteral("ekyc_ward_box"));
    _addressField = parts.field;
    _provinceError = parts.provinceError;
    _districtError = parts.districtError;
    _wardError = parts.wardError;
    _addressError = parts.addressError;
    layOut(this, parts);
    showState();
}

void EKycChooseAddress::update(Inputs inputs) {
    _inputs = std::move(inputs);
    showState();
}

void EKycChooseAddress::showState() {
    _provinceBox->setLabel(_provinceLabel);
    _districtBox->setLabel(_districtLabel);
    _wardBox->setLabel(_wardLabel);
    // The province line shows only when asked for; the pair below keeps its empty lines.
    _provinceError->setShown(_inputs.isProvinceError);
    _provinceError->setVisible(_inputs.isProvinceError);
    _districtError->setShown(_inputs.isDistrictError);
    _wardError->setShown(_inputs.isWardError);
    _addressError->setShown(_inputs.isAddressError);
    _addressError->setVisible(_inputs.isAddressError);
    // The owner keeps the detail text; writing it back only when it differs leaves the caret
    // and an unfinished composition alone while the customer types.
    EKycLineEdit* input = _addressField->input();
    if (input->text() != _inputs.address) {
        input->setText(_inputs.address);
    }
}

const ProvinceInfos* EKycChooseAddress::province(const QString& code) const {
    for (const ProvinceInfos& candidate : _inputs.provinces) {
        if (candidate.provinceCode == code) {
            return &candidate;
        }
    }
    return nullptr;
}

void EKycChooseAddress::openCityDialog() {
    QPointer<EKycChooseAddress> self(this);
    openSearchableList(
        this, _provinceEntries, [self](std::optional<EKycSearchableListModel> entry) {
            if (!self || !entry) {
                return;
            }
            const ProvinceInfos* chosen = self->province(entry->code);
            self->_districtEntries =
                chosen ? districtEntriesOf(*chosen) : QList<EKycSearchableListModel>{};
            self->_selectedProvinceCode = entry->code;
            self->_wardEntries.clear();
            self->_provinceLabel = entry->name;
            self->_districtLabel = kChooseLabel;
            self->_wardLabel = kChooseLabel;
            self->showState();
            if (self->_inputs.onProvinceSelected) {
                self->_inputs.onProvinceSelected(*entry);
            }
        });
}

void EKycChooseAddress::openDistrictDialog() {
    if (_districtEntries.isEmpty()) {
        // A preselected province gets its district entries here.
        if (const ProvinceInfos* chosen = province(_selectedProvinceCode)) {
            _districtEntries = districtEntriesOf(*chosen);
        }
    }
    QPointer<EKycChooseAddress> self(this);
    openSearchableList(
        this, _districtEntries, [self](std::optional<EKycSearchableListModel> entry) {
            if (!self || !entry) {
                return;
            }
            self->_wardEntries.clear();
            self->_selectedDistrictCode = entry->code;
            if (const ProvinceInfos* chosen = self->province(self->_selectedProvinceCode)) {
                for (const DistrictsInfos& district : chosen->districtsInfos) {
                    if (district.districtCode == self->_selectedDistrictCode) {
                        self->_wardEntries = wardEntriesOf(district);
                        break;
                    }
                }
            }
            self->_districtLabel = entry->name;
            self->_wardLabel = kChooseLabel;
            self->showState();
            if (self->_inputs.onDistrictSelected) {
                self->_inputs.onDistrictSelected(*entry);
            }
        });
}

void EKycChooseAddress::openWardDialog() {
    if (_wardEntries.isEmpty()) {
        if (const ProvinceInfos* chosen = province(_selectedProvinceCode)) {
            for (const DistrictsInfos& district : chosen->districtsInfos) {
                if (district.districtCode == _selectedDistrictCode) {
                    _wardEntries = wardEntriesOf(district);
                    break;
                }
            }
        }
    }
    QPointer<EKycChooseAddress> self(this);
    openSearchableList(this, _wardEntries, [self](std::optional<EKycSearchableListModel> entry) {
        if (!self || !entry) {
            return;
        }
        self->_wardLabel = entry->name;
        self->showState();
        if (self->_inputs.onWardSelected) {
            self->_inputs.onWardSelected(*entry);
        }
    });
}

EKycChooseAddressLoading::EKycChooseAddressLoading(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_choose_address_loading"));
    AddressParts parts{
        new EKycChooserBox(kLoadingLabel, {}, this),
        new EKycChooserErrorLine(false, this),
        new EKycChooserBox(kLoadingLabel, {}, this),
        new EKycChooserErrorLine(false, this),
        new EKycChooserBox(kLoadingLabel, {}, this),
        new EKycChooserErrorLine(false, this),
        makeAddressField(QString(), QStringLiteral("Đang tải..."), false, {}, {}, this),
        new EKycChooserErrorLine(false, this)};
    parts.provinceError->hide();
    parts.addressError->hide();
    layOut(this, parts);
}

}  // namespace onboarding
