/*
 * Builds the second onboarding page, where the user takes either the phone number or a chosen tail
 * as the account number, searches, and picks a number from the table. The constructor lays out the
 * fixed header once and leaves a column, _column, that build() refills from the shared
 * EKycStepTwoNotifier on each model notification and on every show after the first. Each slot of
 * that column except the tail field gets a fresh widget on every build, and the widget it replaces
 * goes to retireWidget. The tail field is made once, so typing keeps its text and caret. Callbacks
 * write to the model, and the model's notifications drive the next build.
 */
#include "step_two/ekyc_step_two.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/navigator.h"
#include "app/route.h"
#include "app/route_names.h"
#include "app/state_models.h"
#include "components/ekyc_banner.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_drop_down_button.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_medium_text.h"
#include "components/ekyc_radio.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_step_indicator.h"
#include "components/ekyc_style.h"
#include "helpers/navigator_helper.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "step_two/account_list/ekyc_account_list.h"
#include "step_two/ekyc_step_two_notifier.h"
#include "step_two/fee_modal/fee_detail_modal.h"
#include "step_two/select_buttons/ekyc_step_two_select_buttons.h"

namespace onboarding {
namespace {

// The most characters the tail field is set to take, the upper end of the 3-to-15 hint shown under
// it.
constexpr int kTailMaxLength = 15;

// The range whose lengths hold a tail of that many characters (0 to 2 count as the first).
int rangeForLength(int length) {
    // Lengths 3 to 6 and any length above 15 also fall through to 0. For example, a tail "686868"
    // of 6 characters gives 0, and one of 8 characters gives 1.
    if (length >= 7 && length <= 9) {
        return 1;
    }
    if (length >= 10 && length <= 12) {
        return 2;
    }
    if (length >= 13 && length <= 15) {
        return 3;
    }
    return 0;
}

}  // namespace

EKycStepTwo::EKycStepTwo(QWidget* parent)
    : QWidget(parent), _model(StateModels::of<EKycStepTwoNotifier>()) {
    setObjectName(QStringLiteral("ekyc_step_two"));
    // The list of lengths is filled and this page is registered as the build context before the
    // first build reads them in rangeSection.
    _model.initTailNumberTypeDropDownButtonList();
    _model.setBuildContext(this);
    QWidget* content = makeScrollPage(this);

    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 16);
    outer->setSpacing(12);
    outer->addWidget(new EKycBanner(0, content));
    outer->addWidget(new EKycStepIndicator(
        2, [this] { onBackPressed(); }, content));

    auto* intro = new EKycMediumText(
        QStringLiteral("Orvane tặng bạn 1 số tài khoản như ý: số ngày sinh nhật, số điện thoại"),
        14, QFont::Normal, false, Qt::AlignCenter, content);
    intro->setWordWrap(true);
    intro->setContentsMargins(16, 0, 16, 0);
    outer->addWidget(intro);

    auto* feeLink = new QPushButton(QStringLiteral("Chi tiết biểu phí"), content);
    feeLink->setObjectName(QStringLiteral("ekyc_fee_link"));
    feeLink->setFlat(true);
    feeLink->setCursor(Qt::PointingHandCursor);
    feeLink->setFont(ekyc_style::medium(14, QFont::DemiBold));
    feeLink->setStyleSheet(
        QStringLiteral("color: %1; border: none;").arg(ekyc_style::brandColor().name()));
    connect(feeLink, &QPushButton::clicked, this, [this] { FeeDetailModal::open(this); });
    outer->addWidget(feeLink, 0, Qt::AlignHCenter);

    _column = new QVBoxLayout;
    _column->setContentsMargins(16, 0, 16, 0);
    _column->setSpacing(14);
    outer->addLayout(_column);
    outer->addStretch(1);

    // Each notification of the model rebuilds the column; the direct call fills it now, without
    // waiting for a notification.
    _subscription.follow(_model, this, &EKycStepTwo::build);
    build();
}

void EKycStepTwo::build() {
    EKycStepTwoNotifier* model = &_model;
    // This one value sets both radios' checked state, the submit button's label and whether the
    // range section is empty.
    const bool phoneKind = _model.isPhoneNumberType();

    // The callbacks hold a pointer to the shared model rather than this page, so they act only on
    // the model.
    auto* phoneChoice = new EKycRadio(
        phoneKind, QStringLiteral("Tôi muốn chọn số điện thoại làm số tài khoản"),
        [model] {
            model->setSpecialNumberType(EKycStepTwoNotifier::kPhoneNumberType);
            model->clearSearchWhenSelectPhoneNumber();
        },
        this);
    phoneChoice->setObjectName(QStringLiteral("ekyc_phone_choice"));
    retireWidget(replaceInColumn<QWidget>(_column, _phoneChoice, phoneChoice));
    EKycEditText::Options phone;
    // The phone field only shows the number entered in step one; it is remade on each build and
    // cannot be edited.
    phone.enabled = false;
    retireWidget(replaceInColumn<QWidget>(
        _column, _phoneField,
        new EKycEditText(StateModels::of<EKycStepOneNotifier>().phoneNumber(), std::move(phone),
                         this)));
    auto* tailChoice = new EKycRadio(
        !phoneKind, QStringLiteral("Chọn đuôi số tài khoản mong muốn"),
        [model] { model->setSpecialNumberType(EKycStepTwoNotifier::kTailNumberType); }, this);
    tailChoice->setObjectName(QStringLiteral("ekyc_tail_choice"));
    retireWidget(replaceInColumn<QWidget>(_column, _tailChoice, tailChoice));

    // The tail field is made on the first build only, since replacing it would drop the text being
    // typed and its focus.
    if (!_tailField) {
        EKycEditText::Options tail;
        tail.hintText = QStringLiteral("Ví dụ: 686868");
        tail.maxLength = kTailMaxLength;
        tail.currentTextInputType = EKycKeyboardType::number;
        tail.callback = [this](const QString& text) { onTailNumberChanged(text); };
        _tailField = new EKycEditText(_model.tailNumber(), std::move(tail), this);
        _tailField->setObjectName(QStringLiteral("ekyc_tail_field"));
        // The filter lets eventFilter see focus arriving in the tail input.
        _tailField->input()->installEventFilter(this);
        _column->addWidget(_tailField);
        _column->addWidget(new EKycMediumText(QStringLiteral("Nhập dãy số từ 3 đến 15 ký tự "), 12,
                                              QFont::Normal, false, Qt::AlignLeft, this));
    } else if (_tailField->input()->text() != _model.tailNumber()) {
        // Only a change made elsewhere (the phone-number choice empties it) is written back,
        // with the caret after the last character.
        _tailField->input()->setText(_model.tailNumber());
        _tailField->input()->end(false);
    }

    // The range section, button, tabs, table and give-up link are remade on every build, so each
    // one shows the current loading state and selection.
    retireWidget(replaceInColumn(_column, _range, rangeSection()));
    auto* button = new EKycButtonAction(
        phoneKind ? QStringLiteral("Tiếp tục") : QStringLiteral("Tìm kiếm"), true,
        _model.isLoading(),
        [this, model] {
            // Keyboard focus is taken from the fields before the search starts.
            dropKeyboardFocus(this);
            model->searchSpecialAccount(this);
        },
        this);
    button->setObjectName(QStringLiteral("ekyc_step_two_submit"));
    retireWidget(replaceInColumn(_column, _mainButton, button));
    retireWidget(replaceInColumn(
        _column, _tabs,
        new EKycStepTwoSelectButtons(
            _model.selectButtonModels(), _model.selectedEKycStepTwoSelectButtonIndex(),
            [model](const EKycStepTwoSelectButtonModel& tab) {
                model->setSelectedEKycStepTwoSelectButtonIndex(tab.id);
            },
            this)));
    // The page is passed as the table's context, so the holds its buttons start are made in this
    // page.
    retireWidget(replaceInColumn(_column, _table, new EKycAccountList(this, this)));
    retireWidget(replaceInColumn(_column, _giveUp, giveUpLink()));
}

void EKycStepTwo::onBackPressed() {
    NavigatorHelper::popUntil(this, routes::kStepOne);
}

void EKycStepTwo::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The first show only installs the back handler, because the constructor has already built the
    // column; every later show rebuilds the column from the model.
    if (!_shownBefore) {
        _shownBefore = true;
        // The system back action (the phone's back key, Escape on the desktop) does what the
        // back arrow does.
        if (Navigator* navigator = Navigator::rootOf(this)) {
            if (Route* route = navigator->routeOf(this)) {
                // The handler may run after the page is deleted, so it holds a guarded pointer. It
                // still reports the back action as handled when the page is gone.
                QPointer<EKycStepTwo> self(this);
                route->setBackHandler([self] {
                    if (self) {
                        self->onBackPressed();
                    }
                    return true;
                });
            }
        }
        return;
    }
    build();
}

QWidget* EKycStepTwo::rangeSection() {
    auto* section = new QWidget(this);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    // In phone kind the section stays in the column with zero height, so the slot is still there
    // for the next build to replace.
    if (_model.isPhoneNumberType()) {
        section->setFixedHeight(0);
        return section;
    }
    column->addWidget(new EKycMediumText(QStringLiteral("Chọn độ dài số tài khoản"), 14,
                                         QFont::Normal, false, Qt::AlignLeft, section));
    EKycStepTwoNotifier* model = &_model;
    auto* dropDown = new EKycDropDownButton(
        _model.tailNumberTypes(), _model.selectedTailNumberTypeIndex(),
        [model](std::optional<int> id) {
            // An empty choice from the drop-down leaves the selected length as it is.
            if (id) {
                model->setSelectedTailNumberType(*id);
            }
        },
        section);
    dropDown->setObjectName(QStringLiteral("ekyc_range_drop_down"));
    column->addWidget(dropDown);
    return section;
}

QWidget* EKycStepTwo::giveUpLink() {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 8, 0, 8);
    // Stretches on both sides keep the link or the spinner centred in the row.
    row->addStretch(1);
    // The spinner button is disabled, loading and has no callback. Clicking it therefore does
    // nothing, and it draws only its ring.
    if (_model.isLoadingUnselectedAccount()) {
        // The row's own small spinner stands in for the link while the give-up is on its way.
        row->addWidget(new EKycAccountListButton(QString(), false, true, {}, holder));
    } else {
        auto* link = new QPushButton(QStringLiteral("Tôi không muốn sử dụng số đẹp"), holder);
        link->setObjectName(QStringLiteral("ekyc_give_up_link"));
        link->setFlat(true);
        link->setCursor(Qt::PointingHandCursor);
        link->setFont(ekyc_style::medium(14));
        link->setStyleSheet(
            QStringLiteral("color: %1; border: none;").arg(ekyc_style::mutedGrey.name()));
        EKycStepTwoNotifier* model = &_model;
        // The page is passed as the context of the give-up request.
        connect(link, &QPushButton::clicked, this,
                [this, model] { model->uselectedSpecialAccount(this); });
        row->addWidget(link);
        auto* arrow = new QLabel(holder);
        arrow->setPixmap(
            QPixmap(ekyc_style::assetPath(QStringLiteral("assets/images/ic_arrow_right.png")))
                .scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        row->addWidget(arrow);
    }
    row->addStretch(1);
    return holder;
}

void EKycStepTwo::onTailNumberChanged(const QString& text) {
    _model.setTailNumber(text);
    // The text is stored first, then the length drop-down moves to the range the tail fits. For
    // example, 11 characters select range 2 and 5 characters select range 0.
    _model.setSelectedTailNumberType(rangeForLength(static_cast<int>(text.size())));
}

bool EKycStepTwo::eventFilter(QObject* watched, QEvent* event) {
    // Only focus arriving in the tail input is looked at, and the event is always passed on to
    // QWidget, never consumed here.
    if (_tailField && watched == _tailField->input() && event->type() == QEvent::FocusIn) {
        // Putting the focus in the tail field chooses the tail-number kind.
        if (!_model.isPhoneNumberType()) {
            return QWidget::eventFilter(watched, event);
        }
        _model.setSpecialNumberType(EKycStepTwoNotifier::kTailNumberType);
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace onboarding
