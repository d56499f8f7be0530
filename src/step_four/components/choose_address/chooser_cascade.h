// The three levels that both step-four choosers pick through: a province of the service's tree,
// one of its districts, and under the district a third level, its wards (the address chooser) or
// its branches (the branch chooser). The cascade holds what the three boxes show and what each
// picker offers; a choice at one level resets the levels below it. What the two choosers do
// differently is a `CascadeKind`: where the third level's nodes come from, where its preset is
// sought, and what a province choice prints.
//
// The presets and the province entries are read once, when the cascade is made; district and
// third-level entries are made later from the tree of the owner's latest build.
#pragma once

#include <QList>
#include <QString>
#include <array>

#include "apis/models/response/province_response_model.h"
#include "step_four/components/choose_address/ekyc_searchable_list.h"

namespace onboarding {

// A node of the third level: a ward, or a branch with its address as the detail.
struct CascadeNode {
    QString code;
    QString name;
    QString detail;
};

struct CascadeKind {
    // The third level's nodes under a district.
    QList<CascadeNode> (*ofDistrict)(const DistrictsInfos& district);
    // The third-level nodes that a province lists as its own: what the third picker offers right
    // after a province choice, and where a chosen node's detail is looked up (the last match
    // wins). None for wards.
    QList<CascadeNode> (*ofProvince)(const ProvinceInfos& province);
    // Where a third-level preset is sought in one province (every province is searched).
    QList<CascadeNode> (*presetCandidates)(const ProvinceInfos& province, bool hasDistrictPreset);
    // The console lines of a province choice; null for none.
    void (*logProvinceChoice)(const ProvinceInfos& province);
};

// Wards under their district; a ward preset counts only with a district preset, and a province
// choice empties the ward list.
extern const CascadeKind kWardCascade;
// Branches: a province choice offers the province's own branches until a district is chosen,
// and a branch preset and a chosen branch's address come from each province's own list.
extern const CascadeKind kBranchCascade;

class ChooserCascade {
public:
    enum class Level { province, district, third };

    struct Presets {
        QString province;
        QString district;
        QString third;
    };

    ChooserCascade(const CascadeKind& kind, QList<ProvinceInfos> provinces, const Presets& presets);

    void setProvinces(QList<ProvinceInfos> provinces);

    const QString& label(Level level) const { return _labels[index(level)]; }
    // The detail of the third node chosen or preset (a branch's address); empty for none.
    const QString& detail() const { return _detail; }

    // What the level's picker offers. A lower level still empty is first filled from the choice
    // above it: this is how a preset province gets its district entries.
    const QList<EKycSearchableListModel>& entries(Level level);

    // The customer chose `entry` at `level`: its box names it, the boxes below go back to
    // "Chọn ..." and offer what the new choice holds. Also when the same entry is chosen again.
    void choose(Level level, const EKycSearchableListModel& entry);

private:
    static std::size_t index(Level level) { return static_cast<std::size_t>(level); }
    void readPresets(const Presets& presets);
    const ProvinceInfos* province(const QString& code) const;
    const DistrictsInfos* district(const QString& provinceCode, const QString& districtCode) const;

    const CascadeKind& _kind;
    QList<ProvinceInfos> _provinces;
    std::array<QString, 3> _labels;
    std::array<QList<EKycSearchableListModel>, 3> _entries;
    QString _selectedProvinceCode;
    QString _selectedDistrictCode;
    QString _detail;
};

}  // namespace onboarding
