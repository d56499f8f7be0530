/*
 * Builds the two cascade kinds and the state behind the three picker boxes. The constructor
 * matches the presets against the province tree and fills the province entries once. `entries`
 * fills a lower level lazily from the selected codes, and `choose` records a choice and rebuilds
 * the lists and labels under it. The ward and branch kinds differ only in the function pointers of
 * `CascadeKind`. Those are called at fixed points: `presetCandidates` while presets are read,
 * `ofDistrict` for a district's third list, and `ofProvince` both for the list offered after a
 * province choice and for the detail lookup of a third-level choice.
 */
#include "step_four/components/choose_address/chooser_cascade.h"

#include "apis/log_masking.h"
#include "helpers/console_log.h"
#include "step_four/components/choose_address/chooser_parts.h"

namespace onboarding {
namespace {

// Turns third-level nodes into picker entries: only the code and name are passed on, and the
// detail stays in the nodes.
QList<EKycSearchableListModel> entriesOf(const QList<CascadeNode>& nodes) {
    QList<EKycSearchableListModel> entries;
    for (const CascadeNode& node : nodes) {
        entries.append(EKycSearchableListModel::withPlainName(node.code, node.name));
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

// Wards carry no detail, so the third field of each node stays empty.
QList<CascadeNode> wardsOf(const DistrictsInfos& district) {
    QList<CascadeNode> nodes;
    for (const WardsInfos& ward : district.wardsInfos) {
        nodes.append({ward.wardCode, ward.wardName, {}});
    }
    return nodes;
}

// The ward kind's `ofProvince`: a province lists no wards of its own, so a province choice empties
// the ward list and a chosen ward's detail is always empty.
QList<CascadeNode> noWards(const ProvinceInfos&) {
    return {};
}

// Ward presets are sought in every district of the province, but only with a district preset: with
// presets province "01", district empty and ward "W1", this returns nothing and the ward box keeps
// "Chọn ...".
QList<CascadeNode> wardsOfEveryDistrict(const ProvinceInfos& province, bool hasDistrictPreset) {
    QList<CascadeNode> nodes;
    if (hasDistrictPreset) {
        for (const DistrictsInfos& district : province.districtsInfos) {
            nodes.append(wardsOf(district));
        }
    }
    return nodes;
}

// A branch keeps its address as the node's detail, which `detail()` later returns.
QList<CascadeNode> branchesOf(const QList<BranchInfos>& branches) {
    QList<CascadeNode> nodes;
    for (const BranchInfos& branch : branches) {
        nodes.append({branch.branchCode, branch.branchName, branch.branchAddress});
    }
    return nodes;
}

QList<CascadeNode> branchesOfDistrict(const DistrictsInfos& district) {
    return branchesOf(district.branchInfos);
}

QList<CascadeNode> branchesOfProvince(const ProvinceInfos& province) {
    return branchesOf(province.branchInfos);
}

// A branch that only its district lists is no preset: the box stays at "Chọn ...".
QList<CascadeNode> branchPresetCandidates(const ProvinceInfos& province, bool) {
    // The district-preset flag is ignored: a branch preset is matched only against the province's
    // own list, with or without a district preset.
    return branchesOfProvince(province);
}

// Prints the province's name, then each of its districts, then each of its own branches, every
// name passed through `loggableText` first.
void logBranchProvinceChoice(const ProvinceInfos& province) {
    consoleLog(QStringLiteral("provinceInfos: ") + loggableText(province.provinceName));
    for (const DistrictsInfos& district : province.districtsInfos) {
        consoleLog(QStringLiteral("District: ") + loggableText(district.districtName));
    }
    for (const BranchInfos& branch : province.branchInfos) {
        consoleLog(QStringLiteral("Branches in provinces ") + loggableText(branch.branchName));
    }
}

}  // namespace

// Aggregate order is ofDistrict, ofProvince, presetCandidates, logProvinceChoice. The ward kind
// has no province log, which `choose` checks before calling.
const CascadeKind kWardCascade{wardsOf, noWards, wardsOfEveryDistrict, nullptr};
const CascadeKind kBranchCascade{branchesOfDistrict, branchesOfProvince, branchPresetCandidates,
                                 logBranchProvinceChoice};

// `_kind` is held by reference, so the kind must outlive the cascade; the two kinds here are
// namespace-level constants. Every label starts at "Chọn ..." and only a matching preset replaces
// it.
ChooserCascade::ChooserCascade(const CascadeKind& kind, QList<ProvinceInfos> provinces,
                               const Presets& presets)
    : _kind(kind), _provinces(std::move(provinces)) {
    _labels.fill(kChooseLabel);
    readPresets(presets);
}

void ChooserCascade::readPresets(const Presets& presets) {
    // Each preset is sought in every province, as the tree may list a district or a ward under
    // more than one: the last match wins.
    for (const ProvinceInfos& candidate : _provinces) {
        // An empty preset matches nothing, not even a province whose code is empty.
        if (!presets.province.isEmpty() && presets.province == candidate.provinceCode) {
            _selectedProvinceCode = candidate.provinceCode;
            _labels[index(Level::province)] = candidate.provinceName;
        }
        if (!presets.district.isEmpty()) {
            for (const DistrictsInfos& district : candidate.districtsInfos) {
                if (district.districtCode == presets.district) {
                    _selectedDistrictCode = district.districtCode;
                    _labels[index(Level::district)] = district.districtName;
                }
            }
        }
        // The third preset's label and detail are set even when the province and district presets
        // match nothing, since the candidates come from each province in turn.
        if (!presets.third.isEmpty()) {
            for (const CascadeNode& node :
                 _kind.presetCandidates(candidate, !presets.district.isEmpty())) {
                if (node.code == presets.third) {
                    _labels[index(Level::third)] = node.name;
                    _detail = node.detail;
                }
            }
        }
        // Province entries are built only here, in tree order; `setProvinces` leaves them as they
        // are.
        _entries[index(Level::province)].append(
            EKycSearchableListModel::withPlainName(candidate.provinceCode, candidate.provinceName));
    }
}

// Only the tree used by later lookups changes; labels, selections and entries already built stay.
void ChooserCascade::setProvinces(QList<ProvinceInfos> provinces) {
    _provinces = std::move(provinces);
}

// Returns a pointer into `_provinces`, valid until the next `setProvinces`. Here the first
// province with the code wins, unlike the presets.
const ProvinceInfos* ChooserCascade::province(const QString& code) const {
    for (const ProvinceInfos& candidate : _provinces) {
        if (candidate.provinceCode == code) {
            return &candidate;
        }
    }
    return nullptr;
}

const DistrictsInfos* ChooserCascade::district(const QString& provinceCode,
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

// A list is built only when empty, so one built by `choose` is kept, and an empty result is tried
// again on each call. The province level is never built here.
const QList<EKycSearchableListModel>& ChooserCascade::entries(Level level) {
    QList<EKycSearchableListModel>& offered = _entries[index(level)];
    if (!offered.isEmpty()) {
        return offered;
    }
    if (level == Level::district) {
        if (const ProvinceInfos* chosen = province(_selectedProvinceCode)) {
            offered = districtEntriesOf(*chosen);
        }
    } else if (level == Level::third) {
        // Needs both codes to resolve in the current tree; if either does not, the list stays
        // empty.
        if (const DistrictsInfos* chosen = district(_selectedProvinceCode, _selectedDistrictCode)) {
            offered = entriesOf(_kind.ofDistrict(*chosen));
        }
    }
    return offered;
}

void ChooserCascade::choose(Level level, const EKycSearchableListModel& entry) {
    _labels[index(level)] = entry.name;
    switch (level) {
        case Level::province: {
            // A province choice rebuilds both lists below it at once and puts their labels and the
            // detail back to their empty state.
            _selectedProvinceCode = entry.code;
            const ProvinceInfos* chosen = province(entry.code);
            if (chosen && _kind.logProvinceChoice) {
                _kind.logProvinceChoice(*chosen);
            }
            _entries[index(Level::district)] =
                chosen ? districtEntriesOf(*chosen) : QList<EKycSearchableListModel>{};
            // For branches this offers the province's own branches until a district is chosen; for
            // wards `noWards` leaves it empty.
            _entries[index(Level::third)] =
                chosen ? entriesOf(_kind.ofProvince(*chosen)) : QList<EKycSearchableListModel>{};
            _labels[index(Level::district)] = kChooseLabel;
            _labels[index(Level::third)] = kChooseLabel;
            _detail.clear();
            break;
        }
        case Level::district: {
            _selectedDistrictCode = entry.code;
            // The district is sought under the province selected now, so a district code listed
            // under two provinces resolves to the chosen province's.
            const DistrictsInfos* chosen = district(_selectedProvinceCode, entry.code);
            _entries[index(Level::third)] =
                chosen ? entriesOf(_kind.ofDistrict(*chosen)) : QList<EKycSearchableListModel>{};
            _labels[index(Level::third)] = kChooseLabel;
            _detail.clear();
            break;
        }
        case Level::third: {
            _detail.clear();
            // The detail is looked up in the province's own list, not the district's. A branch
            // listed only under its district gets an empty detail, and a ward always does. With
            // duplicate codes the last match wins.
            if (const ProvinceInfos* in = province(_selectedProvinceCode)) {
                for (const CascadeNode& node : _kind.ofProvince(*in)) {
                    if (node.code == entry.code) {
                        _detail = node.detail;
                    }
                }
            }
            break;
        }
    }
}

}  // namespace onboarding
