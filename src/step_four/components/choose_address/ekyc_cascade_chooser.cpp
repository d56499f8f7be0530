/*
 * Creates one box per level, labelled from the cascade's presets, and ties each tap to the picker
 * of that level. A picked entry goes first to the cascade and then to the subclass through
 * `chosen`.
 */
#include "step_four/components/choose_address/ekyc_cascade_chooser.h"

#include <QPointer>

#include "step_four/components/choose_address/chooser_parts.h"

namespace onboarding {

EKycCascadeChooser::EKycCascadeChooser(const CascadeKind& kind,
                                       const QList<ProvinceInfos>& provinces,
                                       const ChooserCascade::Presets& presets,
                                       const std::array<QString, 3>& boxNames, QWidget* parent)
    : QWidget(parent), _cascade(kind, provinces, presets) {
    for (const Level level : {Level::province, Level::district, Level::third}) {
        // Each box captures its level, so a tap opens that level's picker.
        auto* levelBox = new EKycChooserBox(
            _cascade.label(level), [this, level] { open(level); }, this);
        levelBox->setObjectName(boxNames[static_cast<std::size_t>(level)]);
        _boxes[static_cast<std::size_t>(level)] = levelBox;
    }
}

void EKycCascadeChooser::followProvinces(const QList<ProvinceInfos>& provinces) {
    _cascade.setProvinces(provinces);
}

void EKycCascadeChooser::showLabels() {
    for (const Level level : {Level::province, Level::district, Level::third}) {
        box(level)->setLabel(_cascade.label(level));
    }
}

void EKycCascadeChooser::open(Level level) {
    // The picker answers later: the guarded pointer drops a choice once this chooser is gone, and
    // an empty result means the picker closed without a choice.
    QPointer<EKycCascadeChooser> self(this);
    openSearchableList(this, _cascade.entries(level),
                       [self, level](std::optional<EKycSearchableListModel> entry) {
                           if (!self || !entry) {
                               return;
                           }
                           // The cascade is updated before `chosen`, so the subclass already reads
                           // the new labels.
                           self->_cascade.choose(level, *entry);
                           self->chosen(level, *entry);
                       });
}

}  // namespace onboarding
