/*
 * The screen of form 4.1: it lays out a fixed column of placeholder widgets once, then rebuilds
 * the changeable rows from the shared step-four model each time that model reports a change. The
 * screen writes what the customer picks straight into the model's 4.1 request and calls the
 * model's setters, retry, load and submission. The constructor subscribes to changes before it
 * starts the load, then builds once, so the page shows the state that the load left even if no
 * change follows. Each rebuilt row is swapped into the slot of the one it replaces, and the old
 * one is handed to `retireWidget`.
 */
#include "step_four/ekyc_step_four_point_one.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/loading_overlay.h"
#include "app/page_shell.h"
#include "app/route_names.h"
#include "app/state_models.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_step_indicator.h"
#include "components/ekyc_style.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/navigator_helper.h"
#include "step_four/address_choosers.h"
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"
#include "step_four/components/choose_address/ekyc_choose_address.h"
#include "step_four/components/ekyc_step_four_load_failure.h"
#include "step_four/components/ekyc_step_four_titles.h"
#include "step_four/components/empty_slot.h"
#include "step_four/components/error_line.h"
#include "step_four/ekyc_step_four_notifier.h"
#include "step_four/form_load_state.h"

namespace onboarding {
namespace {

// The tags "0" and "1" are what goes into the request's `gender`; `buildOptionRows` maps them back
// to positions 0 and 1.
QList<EKycCheckedButtonModel> genderOptions() {
    return {{0, QStringLiteral("Nam   "), QStringLiteral("0")},
            {1, QStringLiteral("Nữ"), QStringLiteral("1")}};
}

// The handler sets `isUSCitizen` to true for any tag other than "false".
QList<EKycCheckedButtonModel> usPersonOptions() {
    return {{0, QStringLiteral("Không"), QStringLiteral("false")},
            {1, QStringLiteral("Có"), QStringLiteral("true")}};
}

// Each id equals its position in this list, so the id that the drop-down hands back indexes this
// list when the purpose's value is written into the request.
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
    // The picture and object name follow `ticked` as it was at construction; the row is never
    // updated, so `build` makes a new one on each change.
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
        // This runs after every child has been made, so a press on the picture or the text falls
        // through to this widget: the whole row is one tap target.
        for (QWidget* child : findChildren<QWidget*>()) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

protected:
    // Only a left-button release inside the row counts; a press that is dragged out and released
    // outside flips nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            _onTap) {
            // The call runs on a copy, so it does not depend on a member of a row that the rebuild
            // it triggers may retire.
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

// `_model` is the one shared step-four notifier; this page reads it and writes into it but does
// not own it.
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
    // A placeholder with no choice (-1); the first `build` replaces it.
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
    // It starts with the loading look, so `showLoadingLook` leaves it in place until the data
    // arrives.
    _permanent = new EKycChooseAddressLoading(content);
    _column->addWidget(_permanent);
    _column->addWidget(boldLine(QStringLiteral("2. Địa chỉ nơi ở hiện tại"), content));
    // These stay empty slots until `build` puts the tick row in one, and the current-address
    // chooser in the other only while the box is unticked.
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

    // The subscription comes before the load, so no change that the load reports is missed.
    _subscription.follow(_model, this, &EKycStepFourPointOne::build);
    if (LoadingOverlay* overlay = LoadingOverlay::of(this)) {
        overlay->showOverlay();
    }
    _model.loadLeadInfo41(this);
    build();
}

// Null while the slot holds the loading look rather than a chooser.
EKycChooseAddress* EKycStepFourPointOne::permanentChooser() const {
    return qobject_cast<EKycChooseAddress*>(_permanent);
}

// Null while the slot holds the loading look or an empty slot.
EKycChooseAddress* EKycStepFourPointOne::currentChooser() const {
    return qobject_cast<EKycChooseAddress*>(_current);
}

void EKycStepFourPointOne::build() {
    const bool loaded = _model.isLoadedFourPointOne();
    showFormLoadState(this, _failure, loaded, _model.fourPointOneLoadState());
    // Until the form is loaded the rows get no request, so they show no choice.
    buildOptionRows(loaded ? _model.fourPointOneRequestModel() : nullptr);
    EKycStepFourNotifier* model = &_model;
    auto* tick = new TickRow(
        _model.usePermantAddressAsCurrentAddress(),
        [model] { model->checkUsePermantAddressAsCurrentAddress(); }, this);
    // A new tick row on every build, so its picture follows the model's flag.
    retireWidget(replaceInColumn<QWidget>(_column, _tick, tick));
    buildChoosers(loaded);
    buildPurposeAndSubmit(loaded);
}

// Example: a gender of "1" selects position 1 ("Nữ"); an empty or any other value leaves both
// unselected (-1).
void EKycStepFourPointOne::buildOptionRows(const FourPointOneRequestModel* request) {
    EKycStepFourNotifier* model = &_model;
    int gender = -1;
    if (request && request->gender == QLatin1String("0")) {
        gender = 0;
    } else if (request && request->gender == QLatin1String("1")) {
        gender = 1;
    }
    auto* genderRow = new EKycCheckedButtons(
        genderOptions(),
        [model](const EKycCheckedButtonModel& option) {
            // The request is fetched from the model at tap time instead of being captured, because
            // a reload assigns a new request into the model's object.
            if (FourPointOneRequestModel* current = model->fourPointOneRequestModel()) {
                current->gender = option.tag;
            }
            // Clears the gender error; the setter notifies, so the page rebuilds without the error
            // line.
            model->setErrorGender();
        },
        gender, this);
    genderRow->setObjectName(QStringLiteral("ekyc_gender_row"));
    retireWidget(replaceInColumn(_column, _genderRow, genderRow));
    QWidget* genderError = emptySlot(this);
    // The error line shows only while the flag is set; otherwise an empty slot keeps the column's
    // place.
    if (_model.hasError(StepFourError::errorGender)) {
        QLabel* line = stepFourErrorLine(QStringLiteral("Vui lòng nhập trường này"), this);
        line->setObjectName(QStringLiteral("ekyc_gender_error"));
        // Short enough for any phone: one line, as wide as its text.
        line->setWordWrap(false);
        genderError = line;
    }
    retireWidget(replaceInColumn(_column, _genderError, genderError));

    // No request gives -1 (nothing chosen); otherwise position 1 for a US person and 0 for anyone
    // else.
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
}

// The drop-down opens on the model's saved index, so the choice survives each rebuild.
void EKycStepFourPointOne::buildPurposeAndSubmit(bool loaded) {
    EKycStepFourNotifier* model = &_model;
    auto* purpose = new EKycDropDownButton(
        purposes(), static_cast<int>(_model.selectedUsesIndex()),
        [model](std::optional<int> id) {
            // A cleared choice is ignored and the earlier purpose stays.
            if (!id) {
                return;
            }
            // Example: id 2 stores index 2 and writes "NATIONAL_PAYMENT" into `uses`; an id
            // outside 0 to 4 stores the index but leaves `uses` as it was.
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

    // The button is enabled only once the form is loaded, and shows its busy look while a
    // submission runs.
    auto* submit = new EKycButtonAction(
        QStringLiteral("Tiếp tục"), loaded, _model.isLoading(),
        [this, model] {
            // Keyboard focus is dropped before the form is sent.
            dropKeyboardFocus(this);
            // Loading is checked again at tap time, not only when the button was built.
            if (model->isLoadedFourPointOne()) {
                model->submitFourPointOne(this);
            }
        },
        this);
    submit->setObjectName(QStringLiteral("ekyc_step_four_point_one_submit"));
    retireWidget(replaceInColumn(_column, _submit, submit));
}

// The current-address slot is emptied whenever the box is ticked, so a later untick builds a fresh
// chooser from the presets instead of showing the old one.
void EKycStepFourPointOne::buildChoosers(bool loaded) {
    const bool currentShown = !_model.usePermantAddressAsCurrentAddress();
    if (!currentShown && !isEmptySlot(_current)) {
        retireWidget(replaceInColumn<QWidget>(_column, _current, emptySlot(this)));
    }
    // Before the data arrives each visible slot shows the loading look, and no chooser is built.
    if (!loaded) {
        showLoadingLook(_permanent);
        if (currentShown) {
            showLoadingLook(_current);
        }
        return;
    }
    placeChooser(_permanent, kPermanentAddressChooser, QStringLiteral("ekyc_permanent_address"));
    if (currentShown) {
        placeChooser(_current, kCurrentAddressChooser, QStringLiteral("ekyc_current_address"));
    }
}

// `place` is the member slot itself, so the replacement is what that member names afterwards.
void EKycStepFourPointOne::showLoadingLook(QWidget*& place) {
    // A slot that already shows the loading look is left alone rather than made anew on every
    // change.
    if (!qobject_cast<EKycChooseAddressLoading*>(place)) {
        retireWidget(replaceInColumn<QWidget>(_column, place, new EKycChooseAddressLoading(this)));
    }
}

void EKycStepFourPointOne::placeChooser(QWidget*& place, const AddressChooserSetup& setup,
                                        const QString& name) {
    EKycChooseAddress::Inputs inputs = addressChooserInputs(_model, setup);
    // A chooser that stands keeps its state and takes what follows every build; one made anew
    // (after loading, after an untick of the box) starts from the presets.
    if (auto* shown = qobject_cast<EKycChooseAddress*>(place)) {
        shown->update(std::move(inputs));
        return;
    }
    auto* chooser = new EKycChooseAddress(std::move(inputs), this);
    chooser->setObjectName(name);
    retireWidget(replaceInColumn<QWidget>(_column, place, chooser));
}

// Goes back to the liveness instructions of step three, after logging the back event to the host.
void EKycStepFourPointOne::back() {
    // The host may end the view or the whole module inside the event.
    if (!standsAfterHostCall(this, [] {
            EventHelper::registerEventOnly(QStringLiteral("REGISTER_eKYC_INFORMATION_BACK"));
        })) {
        // The page no longer stands after the host call, so nothing may navigate from it.
        return;
    }
    // If that screen is still on the stack the navigator pops back to it; otherwise this page is
    // replaced by a new one.
    if (NavigatorHelper::contains(routes::kStepThreeLivenessInstruction)) {
        NavigatorHelper::popUntil(this, routes::kStepThreeLivenessInstruction);
    } else {
        NavigatorHelper::pushReplacementNamed(this, routes::kStepThreeLivenessInstruction);
    }
}

}  // namespace onboarding
