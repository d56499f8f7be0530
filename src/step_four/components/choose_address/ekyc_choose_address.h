// The address block of the step-four forms: province, district and ward, each picked from the
// service's province tree in the searchable picker, and a free detail text. The chooser keeps
// only what it shows and what fills the pickers; every choice and every change of the detail
// goes to its owner through the callbacks, and the owner stores it in the step-four model.
//
// The presets and the provinces of the province picker are read when the chooser is created;
// `update` (the owner's next build) brings the detail text, the error flags and the tree from
// which later district and ward lists are made. An owner that needs fresh presets puts another
// view in the chooser's place first (the loading look), so that a new chooser is created.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "apis/models/response/province_response_model.h"
#include "step_four/components/choose_address/ekyc_cascade_chooser.h"
#include "step_four/components/choose_address/ekyc_searchable_list.h"

namespace onboarding {

class EKycChooserBox;
class EKycChooserErrorLine;
class EKycEditText;

class EKycChooseAddress : public EKycCascadeChooser {
    Q_OBJECT

public:
    using OnEntry = std::function<void(const EKycSearchableListModel&)>;

    struct Inputs {
        std::function<void()> onAddressLostFocus;
        std::function<void(const QString&)> onAddressChanged;
        OnEntry onProvinceSelected;
        OnEntry onDistrictSelected;
        OnEntry onWardSelected;
        QList<ProvinceInfos> provinces;
        QString presetProvinceCode;
        QString presetDistrictCode;
        QString presetWardCode;
        QString address;
        bool isProvinceError = false;
        bool isDistrictError = false;
        bool isWardError = false;
        bool isAddressError = false;
    };

    static constexpr int kAddressMaxLength = 70;

    explicit EKycChooseAddress(Inputs inputs, QWidget* parent = nullptr);

    // The owner's next build: the same chooser, with the inputs that follow every build.
    void update(Inputs inputs);

    EKycChooserBox* wardBox() const { return box(Level::third); }
    EKycEditText* addressField() const { return _addressField; }
    EKycChooserErrorLine* provinceError() const { return _provinceError; }
    EKycChooserErrorLine* districtError() const { return _districtError; }
    EKycChooserErrorLine* wardError() const { return _wardError; }
    EKycChooserErrorLine* addressError() const { return _addressError; }

    QString provinceLabel() const { return cascade().label(Level::province); }
    QString districtLabel() const { return cascade().label(Level::district); }
    QString wardLabel() const { return cascade().label(Level::third); }

private:
    void chosen(Level level, const EKycSearchableListModel& entry) override;
    void showState();

    Inputs _inputs;
    EKycEditText* _addressField;
    EKycChooserErrorLine* _provinceError;
    EKycChooserErrorLine* _districtError;
    EKycChooserErrorLine* _wardError;
    EKycChooserErrorLine* _addressError;
};

// The inert look-alike shown while the step-four data loads: the same captions, boxes and
// field in the same places, every box "Đang tải ...", the field disabled.
class EKycChooseAddressLoading : public QWidget {
    Q_OBJECT

public:
    explicit EKycChooseAddressLoading(QWidget* parent = nullptr);
};

}  // namespace onboarding
