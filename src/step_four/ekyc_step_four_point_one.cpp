#include "step_four/ekyc_step_four_point_one.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/loading_overlay.h"
#include "app/page_shell.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_step_indicator.h"
#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"
#include "helpers/event_helper.h"
#include "helpers/navigator_helper.h"
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"
#include "step_four/components/choose_address/ekyc_choose_address.h"
#include "step_four/components/ekyc_step_four_load_failure.h"
#include "step_four/components/ekyc_step_four_titles.h"
#include "step_four/components/empty_slot.h"
#include "step_four/ekyc_step_four_notifier.h"

namespace onboarding {
namespace {

const QString kLivenessInstruction = QStringLiteral("/step_three_liveeness_instruction");

QList<EKycCheckedButtonModel> genderOptions() {
    return {{0, QStringLiteral("Nam   "), QStringLiteral("0")},
            {1, QStringLiteral("Nữ"), QStringLiteral("1")}};
}

QList<EKycCheckedButtonModel> usPersonOptions() {
    return {{0, QStringLiteral("Không"), QStringLiteral("false")},
            {1, QStringLiteral("Có"), QStringLiteral("true")}};
}

std::vector<EKycDropDownButtonModel> purposes() {
    return {{0, QStringLiteral("Các mục đích khác phục vụ đời sống"), QStringLiteral("OTHER")},
            {1, QStringLiteral("Nhận lương"), QStringLiteral("SALARY")},
            {2, QStringLiteral("Thanh toán, chuyển tiền, kinh doanh trong nước"),
             QStringLiteral("NATIONAL_PAYMENT")},
            {3, QStringLiteral("Thanh toán, chuyển tiền, kinh doanh\tquốc tế"),
             QStringLiteral("INTERNATIONAL_PAYMENT")},
            {4, QStringLiteral("Quản lý dòng tiền"), QStringLiteral("CASH_FLOW")}};
}

QLabel* boldLine(const QString& text, QWidget* parent) {
    return new EKycMediumText(text, 14, QFont::Bold, false, Qt::AlignLeft, parent);
}

// The tick-box row: its picture and text; a tap anywhere on it flips the box.
class TickRow : public QWidget {
public:
    TickRow(bool ticked, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("ekyc_use_permanent_address"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(10);
        auto* box = new QLabel(this);
        box->setObjectName(ticked ? QStringLiteral("ekyc_checkbox_checked")
                                  : QStringLiteral("ekyc_checkbox_unchecked"));
        box->setFixedSize(20, 20);
        box->setPixmap(
            QPixmap(ekyc_style::assetPath(
                        ticked ? QStringLiteral("assets/images/ic_checkbox_checked.png")
                               : QStringLiteral("assets/images/ic_checkbox_unchecked.png")))
                .scaled(20, 20, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        row->addWidget(box, 0, Qt::AlignTop);
        auto* text =
            new EKycMediumText(QStringLiteral("Sử dụng địa chỉ thường trú làm địa chỉ hiện tại"),
                               14, QFont::Normal, false, Qt::AlignLeft, this);
        row->addWidget(text, 1);
        for (QWidget* child : findChildren<QWidget*>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            _onTap) {
            const auto tap = _onTap;
            tap();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> _onTap;
};

}  // namespace

EKycStepFourPointOne::EKycStepFourPointOne(QWidget* parent)
    : QWidget(parent), _model(StateModels::of<EKycStepFourNotifier>()) {
    setObjectName(QStringLiteral("ekyc_step_four_point_one"));
    // The page's own shell: the choosers' pickers stack inside this page.
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    auto* shell = new PageShell(this);
    page->addWidget(shell);
    QWidget* content = makeScrollPage(shell->content());
    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 24);
    outer->setSpacing(12);
    outer->addWidget(new EKycStepIndicator(
        4, [this] { back(); }, content));

    _column = new QVBoxLayout;
    _column->setContentsMargins(16, 0, 16, 0);
    _column->setSpacing(12);
    outer->addLayout(_column);
    outer->addStretch(1);

    auto* heading = new EKycMediumText(QStringLiteral("4.1   Thông tin bổ sung"), 16, QFont::Bold,
                                       false, Qt::AlignLeft, content);
    _column->addWidget(heading);
    // Where the customer sees it at once when the data could not be loaded.
    _failure = new EKycStepFourLoadFailure(
        EKycStepFourLoadFailure::kMessage,
        [this] {
            if (LoadingOverlay* overlay = LoadingOverlay::of(this)) {
                overlay->showOverlay();
            }
            _model.retryFourPointOne(this);
        },
        [this] { back(); }, content);
    _column->addWidget(_failure);
    _column->addWidget(new EKycStepFourTitleText(QStringLiteral("I. Thông tin bổ sung"), 14,
                                                 Qt::AlignLeft, content));
    _column->addWidget(new EKycMediumText(QStringLiteral("Giới tính"), 14, QFont::Normal, false,
                                          Qt::AlignLeft, content));
    _genderRow = new EKycCheckedButtons(genderOptions(), {}, -1, content);
    _column->addWidget(_genderRow);
    _genderError = emptySlot(content);
    _column->addWidget(_genderError);
    _column->addWidget(new EKycMediumText(
        QStringLiteral("Là công dân Hoa Kỳ, có thẻ thường trú nhân tại Hoa Kỳ (Thẻ Xanh) hoặc là "
                       "cá nhân cư trú tại Hoa Kỳ?"),
        14, QFont::Normal, false, Qt::AlignLeft, content));
    _usRow = new EKycCheckedButtons(usPersonOptions(), {}, -1, content);
    _column->addWidget(_usRow);
    _column->addWidget(new EKycStepFourTitleText(QStringLiteral("II. Thông tin địa chỉ"), 14,
                                                 Qt::AlignLeft, content));
    _column->addWidget(boldLine(QStringLiteral("1. Địa chỉ thường trú"), content));
    _permanent = new EKycChooseAddressLoading(content);
    _column->addWidget(_permanent);
    _column->addWidget(boldLine(QStringLiteral("2. Địa chỉ nơi ở hiện tại"), content));
    _tick = emptySlot(content);
    _column->addWidget(_tick);
    _current = emptySlot(content);
    _column->addWidget(_current);
    _column->addWidget(new EKycStepFourTitleText(QStringLiteral("III. Thông tin giao dịch"), 14,
                                                 Qt::AlignLeft, content));
    _column->addWidget(new EKycMediumText(QStringLiteral("Mục đích sử dụng tài khoản Orvane"), 14,
                                          QFont::Normal, false, Qt::AlignLeft, content));
    _purpose = new EKycDropDownButton(purposes(), 0, {}, content);
    _column->addWidget(_purpose);
    _submit = new EKycButtonAction(QStringLiteral("Tiếp tục"), false, false, {}, content);
    _column->addWidget(_submit);

    _subscription.follow(_model, this, &EKycStepFourPointOne::build);
    if (LoadingOverlay* overlay = LoadingOverlay::of(this)) {
        overlay->showOverlay();
    }
    _model.loadLeadInfo41(this);
    build();
}

EKycChooseAddress* EKycStepFourPointOne::permanentChooser() const {
    return qobject_cast<EKycChooseAddress*>(_permanent);
}

EKycChooseAddress* EKycStepFourPointOne::currentChooser() const {
    return qobject_cast<EKycChooseAddress*>(_current);
}

void EKycStepFourPointOne::syncOverlay(bool loaded) {
    LoadingOverlay* overlay = LoadingOverlay::of(this);
    if (!overlay) {
        return;
    }
    const bool waiting = !loaded && !endedWithoutData(_model.fourPointOneLoadState());
    if (waiting && !overlay->isShowing()) {
        overlay->showOverlay();
    } else if (!waiting && overlay->isShowing()) {
        overlay->hideOverlay();
    }
}

void EKycStepFourPointOne::build() {
    EKycStepFourNotifier* model = &_model;
    const bool loaded = _model.isLoadedFourPointOne();
    syncOverlay(loaded);
    FourPointOneRequestModel* request = loaded ? _model.fourPointOneRequestModel() : nullptr;
    _failure->setVisible(!loaded && endedWithoutData(_model.fourPointOneLoadState()));

    int gender = -1;
    if (request && request->gender == QLatin1String("0")) {
        gender = 0;
    } else if (request && request->gender == QLatin1String("1")) {
        gender = 1;
    }
    auto* genderRow = new EKycCheckedButtons(
        genderOptions(),
        [model](const EKycCheckedButtonModel& option) {
            if (FourPointOneRequestModel* current = model->fourPointOneRequestModel()) {
                current->gender = option.tag;
            }
            model->setErrorGender();
        },
        gender, this);
    genderRow->setObjectName(QStringLiteral("ekyc_gender_row"));
    retireWidget(replaceInColumn(_column, _genderRow, genderRow));
    QWidget* genderError = emptySlot(this);
    if (_model.errorGender()) {
        auto* line = new WholeMarksLabel(QStringLiteral("Vui lòng nhập trường này"), this);
        line->setObjectName(QStringLiteral("ekyc_gender_error"));
        line->setFont(ekyc_style::medium(12));
        QPalette red = line->palette();
        red.setColor(QPalette::WindowText, ekyc_style::errorRed);
        line->setPalette(red);
        genderError = line;
    }
    retireWidget(replaceInColumn(_column, _genderError, genderError));

    const int usPerson = !request ? -1 : (request->isUSCitizen ? 1 : 0);
    auto* usRow = new EKycCheckedButtons(
        usPersonOptions(),
        [model](const EKycCheckedButtonModel& option) {
            if (FourPointOneRequestModel* current = model->fourPointOneRequestModel()) {
                current->isUSCitizen = option.tag != QLatin1String("false");
            }
        },
        usPerson, this);
    usRow->setObjectName(QStringLiteral("ekyc_us_person_row"));
    retireWidget(replaceInColumn(_column, _usRow, usRow));

    auto* tick = new TickRow(
        _model.usePermantAddressAsCurrentAddress(),
        [model] { model->checkUsePermantAddressAsCurrentAddress(); }, this);
    retireWidget(replaceInColumn<QWidget>(_column, _tick, tick));

    buildChoosers(loaded);

    auto* purpose = new EKycDropDownButton(
        purposes(), static_cast<int>(_model.selectedUsesIndex()),
        [model](std::optional<int> id) {
            if (!id) {
                return;
            }
            model->setSelectedUsesIndex(*id);
            const std::vector<EKycDropDownButtonModel> entries = purposes();
            if (FourPointOneRequestModel* current = model->fourPointOneRequestModel();
                current && *id >= 0 && static_cast<std::size_t>(*id) < entries.size()) {
                current->uses = entries[static_cast<std::size_t>(*id)].value;
            }
        },
        this);
    purpose->setObjectName(QStringLiteral("ekyc_purpose_drop_down"));
    retireWidget(replaceInColumn(_column, _purpose, purpose));

    auto* submit = new EKycButtonAction(
        QStringLiteral("Tiếp tục"), loaded, _model.isLoading(),
        [this, model] {
            dropKeyboardFocus(this);
            if (model->isLoadedFourPointOne()) {
                model->submitFourPointOne(this);
            }
        },
        this);
    submit->setObjectName(QStringLiteral("ekyc_step_four_point_one_submit"));
    retireWidget(replaceInColumn(_column, _submit, submit));
}

void EKycStepFourPointOne::buildChoosers(bool loaded) {
    EKycStepFourNotifier* model = &_model;
    if (!loaded) {
        if (!qobject_cast<EKycChooseAddressLoading*>(_permanent)) {
            retireWidget(
                replaceInColumn<QWidget>(_column, _permanent, new EKycChooseAddressLoading(this)));
        }
        const bool shown = !_model.usePermantAddressAsCurrentAddress();
        if (shown && !qobject_cast<EKycChooseAddressLoading*>(_current)) {
            retireWidget(
                replaceInColumn<QWidget>(_column, _current, new EKycChooseAddressLoading(this)));
        } else if (!shown && !isEmptySlot(_current)) {
            retireWidget(replaceInColumn<QWidget>(_column, _current, emptySlot(this)));
        }
        return;
    }
    const LeadInfoResponseModel41::Data& lead = _model.leadInfoResponseModel41()->data;
    const FourPointOneRequestModel& request = *_model.fourPointOneRequestModel();

    // Each callback reads the model's current lead and request when it runs: a reload replaces
    // them.
    EKycChooseAddress::Inputs permanent;
    permanent.provinces = _model.provinceInfos();
    permanent.presetProvinceCode = lead.residentialProvinceCode;
    permanent.presetDistrictCode = lead.residentialDistrictCode;
    permanent.presetWardCode = lead.residentialWardCode;
    permanent.address = lead.residentialAddress;
    permanent.isAddressError = _model.residentalFourPointOneAddressError();
    permanent.onProvinceSelected = [model](const EKycSearchableListModel& entry) {
        auto* leadModel = model->leadInfoResponseModel41();
        auto* current = model->fourPointOneRequestModel();
        if (!leadModel || !current) {
            return;
        }
        leadModel->data.residentialProvinceCode = entry.code;
        current->residentialProvinceCode = entry.code;
        current->residentialProvince = entry.name;
        leadModel->data.residentialDistrictCode.clear();
        current->residentialDistrictCode.clear();
        current->residentialDistrict.clear();
    };
    permanent.onDistrictSelected = [model](const EKycSearchableListModel& entry) {
        auto* leadModel = model->leadInfoResponseModel41();
        auto* current = model->fourPointOneRequestModel();
        if (!leadModel || !current) {
            return;
        }
        leadModel->data.residentialDistrictCode = entry.code;
        current->residentialDistrictCode = entry.code;
        current->residentialDistrict = entry.name;
        leadModel->data.residentialWardCode.clear();
        current->residentialWardCode.clear();
        current->residentialWard.clear();
    };
    permanent.onWardSelected = [model](const EKycSearchableListModel& entry) {
        auto* leadModel = model->leadInfoResponseModel41();
        auto* current = model->fourPointOneRequestModel();
        if (!leadModel || !current) {
            return;
        }
        leadModel->data.residentialWardCode = entry.code;
        current->residentialWardCode = entry.code;
        current->residentialWard = entry.name;
    };
    permanent.onAddressChanged = [model](const QString& text) {
        // The submission takes the permanent detail from the lead record.
        if (auto* leadModel = model->leadInfoResponseModel41()) {
            leadModel->data.residentialAddress = text;
        }
    };
    permanent.onAddressLostFocus = [model] {
        const auto* leadModel = model->leadInfoResponseModel41();
        model->setResidentalFourPointOneAddressError(!leadModel ||
                                                     leadModel->data.residentialAddress.isEmpty());
    };
    if (EKycChooseAddress* shown = permanentChooser()) {
        shown->update(std::move(permanent));
    } else {
        auto* chooser = new EKycChooseAddress(std::move(permanent), this);
        chooser->setObjectName(QStringLiteral("ekyc_permanent_address"));
        retireWidget(replaceInColumn<QWidget>(_column, _permanent, chooser));
    }

    if (_model.usePermantAddressAsCurrentAddress()) {
        if (!isEmptySlot(_current)) {
            retireWidget(replaceInColumn<QWidget>(_column, _current, emptySlot(this)));
        }
        return;
    }
    EKycChooseAddress::Inputs current;
    current.provinces = _model.provinceInfos();
    current.presetProvinceCode = request.currentProvinceCode;
    current.presetDistrictCode = request.currentDistrictCode;
    current.presetWardCode = request.currentWardCode;
    current.address = request.currentAddress;
    current.isAddressError = _model.currentFourPointOneAddressError();
    current.onProvinceSelected = [model](const EKycSearchableListModel& entry) {
        auto* leadModel = model->leadInfoResponseModel41();
        auto* now = model->fourPointOneRequestModel();
        if (!leadModel || !now) {
            return;
        }
        leadModel->data.currentProvinceCode = entry.code;
        now->currentProvinceCode = entry.code;
        now->currentProvince = entry.name;
        leadModel->data.currentDistrictCode.clear();
        now->currentDistrictCode.clear();
        now->currentDistrict.clear();
        model->setCurrentFourPointOneCityError();
    };
    current.onDistrictSelected = [model](const EKycSearchableListModel& entry) {
        auto* leadModel = model->leadInfoResponseModel41();
        auto* now = model->fourPointOneRequestModel();
        if (!leadModel || !now) {
            return;
        }
        leadModel->data.currentDistrictCode = entry.code;
        now->currentDistrictCode = entry.code;
        now->currentDistrict = entry.name;
        leadModel->data.currentWardCode.clear();
        now->currentWardCode.clear();
        now->currentWard.clear();
        model->setCurrentFourPointOneDistrictError();
    };
    current.onWardSelected = [model](const EKycSearchableListModel& entry) {
        auto* leadModel = model->leadInfoResponseModel41();
        auto* now = model->fourPointOneRequestModel();
        if (!leadModel || !now) {
            return;
        }
        leadModel->data.currentWardCode = entry.code;
        now->currentWardCode = entry.code;
        now->currentWard = entry.name;
        model->setCurrentFourPointOneWardError();
    };
    current.onAddressChanged = [model](const QString& text) {
        if (auto* now = model->fourPointOneRequestModel()) {
            now->currentAddress = text;
        }
    };
    current.onAddressLostFocus = [model] {
        const auto* now = model->fourPointOneRequestModel();
        model->setCurrentFourPointOneAddressError(!now || now->currentAddress.isEmpty());
    };
    if (EKycChooseAddress* shown = currentChooser()) {
        shown->update(std::move(current));
    } else {
        auto* chooser = new EKycChooseAddress(std::move(current), this);
        chooser->setObjectName(QStringLiteral("ekyc_current_address"));
        retireWidget(replaceInColumn<QWidget>(_column, _current, chooser));
    }
}

void EKycStepFourPointOne::back() {
    EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_INFORMATION_BACK"));
    if (NavigatorHelper::contains(kLivenessInstruction)) {
        NavigatorHelper::popUntil(this, kLivenessInstruction);
    } else {
        NavigatorHelper::pushReplacementNamed(this, kLivenessInstruction);
    }
}

}  // namespace onboarding
