/*
 * Builds the address block on the ward cascade, adding the detail field and four error lines, and
 * builds its loading look-alike through the same `layOut`. The constructor passes the presets to
 * the cascade and hands the widgets to `layOut`. `update` takes the owner's next inputs and tree,
 * and `showState` redraws labels, error lines and the detail text from them. A picked entry
 * reaches `chosen`, which redraws and then reports it through that level's callback.
 */
#include "step_four/components/choose_address/ekyc_choose_address.h"

#include <QPointer>
#include <QVBoxLayout>

#include "apis/log_masking.h"
#include "components/ekyc_edit_text.h"
#include "helpers/console_log.h"
#include "step_four/components/choose_address/chooser_parts.h"

namespace onboarding {
namespace {

const QString kAddressHint = QStringLiteral("Nhập địa chỉ chi tiết");

// The widgets `layOut` arranges, so the chooser and its loading look share one layout.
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
    // Top to bottom: the province caption and box, then district and ward side by side, then the
    // detail caption and field, each box followed by its error line, with 12 between blocks.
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
    // Both the live field and the loading one are limited to 70 characters.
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

EKycChooseAddress::EKycChooseAddress(Inputs inputs, QWidget* parent)
    : EKycCascadeChooser(
          kWardCascade, inputs.provinces,
          {inputs.presetProvinceCode, inputs.presetDistrictCode, inputs.presetWardCode},
          {QStringLiteral("ekyc_province_box"), QStringLiteral("ekyc_district_box"),
           QStringLiteral("ekyc_ward_box")},
          parent),
      _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("ekyc_choose_address"));
    consoleLog(QStringLiteral("------"));
    // The preset province code goes through `loggableText` before it is printed.
    consoleLog(loggableText(_inputs.presetProvinceCode));

    // The field callbacks hold a guarded pointer and reach the owner only while this chooser
    // exists.
    QPointer<EKycChooseAddress> self(this);
    const AddressParts parts{provinceBox(),
                             new EKycChooserErrorLine(false, this),
                             districtBox(),
                             new EKycChooserErrorLine(false, this),
                             wardBox(),
                             new EKycChooserErrorLine(false, this),
                             makeAddressField(
                                 _inputs.address, kAddressHint, true,
                                 [self](const QString& text) {
                                     if (self) {
                                         tellOwner(self->_inputs.onAddressChanged, text);
                                     }
                                 },
                                 [self] {
                                     if (self) {
                                         tellOwner(self->_inputs.onAddressLostFocus);
                                     }
                                 },
                                 this),
                             new EKycChooserErrorLine(false, this)};
    // Kept for `showState` and the accessors; the widgets are children of this chooser.
    _addressField = parts.field;
    _provinceError = parts.provinceError;
    _districtError = parts.districtError;
    _wardError = parts.wardError;
    _addressError = parts.addressError;
    layOut(this, parts);
    showState();
}

void EKycChooseAddress::update(Inputs inputs) {
    // The presets are not read again: the cascade keeps its labels and selections and only follows
    // the new tree.
    _inputs = std::move(inputs);
    followProvinces(_inputs.provinces);
    showState();
}

void EKycChooseAddress::showState() {
    showLabels();
    // The province line shows only when asked for; the pair below keeps its empty lines.
    _provinceError->setShown(_inputs.isProvinceError);
    // `setShown` alone would leave the empty province line taking room; hiding it removes that
    // space. The address line below is handled the same way.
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

void EKycChooseAddress::chosen(Level level, const EKycSearchableListModel& entry) {
    // The cascade has already taken the choice, so the labels redrawn are the new ones, and the
    // owner is told only afterwards.
    showState();
    // Indexed by level, so the order must follow `Level`: province, district, third.
    const std::array<const OnEntry*, 3> reports{
        &_inputs.onProvinceSelected, &_inputs.onDistrictSelected, &_inputs.onWardSelected};
    tellOwner(*reports[static_cast<std::size_t>(level)], entry);
}

EKycChooseAddressLoading::EKycChooseAddressLoading(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ekyc_choose_address_loading"));
    // Inert boxes with no tap action and a disabled, empty field, arranged like the live chooser's
    // parts.
    AddressParts parts{
        new EKycChooserBox(kLoadingLabel, {}, this),
        new EKycChooserErrorLine(false, this),
        new EKycChooserBox(kLoadingLabel, {}, this),
        new EKycChooserErrorLine(false, this),
        new EKycChooserBox(kLoadingLabel, {}, this),
        new EKycChooserErrorLine(false, this),
        makeAddressField(QString(), QStringLiteral("Đang tải..."), false, {}, {}, this),
        new EKycChooserErrorLine(false, this)};
    // Hidden just as `showState` hides them when there is no error, so the loading look takes the
    // chooser's exact height.
    parts.provinceError->hide();
    parts.addressError->hide();
    layOut(this, parts);
}

}  // namespace onboarding
