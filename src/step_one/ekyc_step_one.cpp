/*
 * Builds step one's screen once in the constructor and again on each notice of the shared step-one
 * model. Each build makes a fresh phone field, identity-number field and submit button from the
 * model's current values and swaps them into the column. The new fields take focus and caret from
 * the old ones before those are retired. While the screen is hidden, a notice only marks it stale,
 * and showEvent rebuilds it once it shows again. The back arrow goes through the screen's
 * CloseRequest, whose leave pushes the waiting screen.
 */
#include "step_one/ekyc_step_one.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "app/state_models.h"
#include "components/ekyc_banner.h"
#include "components/ekyc_button_action.h"
#include "components/ekyc_edit_text.h"
#include "components/ekyc_edit_text_phone_number.h"
#include "components/ekyc_scroll_page.h"
#include "components/ekyc_step_indicator.h"
#include "helpers/console_log.h"
#include "helpers/navigator_helper.h"
#include "step_one/close_request.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace onboarding {
EKycStepOne::EKycStepOne(std::vector<platform::CameraDescription> cameras, QWidget* parent)
    : QWidget(parent),
      _cameras(std::move(cameras)),
      _model(StateModels::of<EKycStepOneNotifier>()) {
    setObjectName(QStringLiteral("ekyc_step_one"));
    // setCameras takes its vector by value, so the model gets its own copy while the screen keeps
    // `_cameras`.
    _model.setCameras(_cameras);
    // The request is this screen's child and goes with it; its leave uses this screen as the
    // context of the push.
    _closeRequest = new CloseRequest(this, [this] { leaveToWaitingScreen(this); });
    QWidget* content = makeScrollPage(this);

    auto* outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 16);
    outer->setSpacing(16);
    outer->addWidget(new EKycBanner(0, content));
    outer->addWidget(new EKycStepIndicator(
        1, [this] { onStepOneBackPressed(); }, content));
    // The column holds only the three widgets that build swaps; the banner and the step indicator
    // are made once and never rebuilt.
    _column = new QVBoxLayout;
    _column->setContentsMargins(16, 8, 16, 0);
    _column->setSpacing(20);
    outer->addLayout(_column);
    outer->addStretch(1);

    // From here on every notice of the model runs build; the first build below does not wait for
    // one.
    _subscription.follow(_model, this, &EKycStepOne::build);
    build();
}

void EKycStepOne::build() {
    // A screen that is covered or closing rebuilds once it shows again.
    if (_phone && !isVisible()) {
        // `_phone` is null only before the first build, so the constructor always builds even
        // though the screen is not shown yet.
        _stale = true;
        return;
    }
    _stale = false;
    EKycStepOneNotifier* model = &_model;
    auto* phone = new EKycEditTextPhoneNumber(
        [model](const QString& text) { model->setPhoneNumber(text); }, _model.phoneNumberError(),
        [model] { model->validatePhoneNumber(); }, _model.phoneNumber(), this);
    phone->setObjectName(QStringLiteral("ekyc_phone_field"));

    EKycEditText::Options id;
    id.title = QStringLiteral("Nhập số CMND / CCCD");
    id.subTitle = QStringLiteral("Vui lòng nhập số CMND/ CCCD  9 hoặc 12 ký tự");
    id.hintText = QStringLiteral("187xxxxxxx");
    id.errorText = _model.idNumberError();
    // Twelve matches the notifier's longest identity number; onSubmit also accepts nine.
    id.maxLength = 12;
    id.currentTextInputType = EKycKeyboardType::number;
    id.callback = [model](const QString& text) { model->setIdNumber(text); };
    id.onEditTextLostFocus = [] { consoleLog(QStringLiteral("onEditTextLostFocus")); };
    auto* idNumber = new EKycEditText(_model.idNumber(), std::move(id), this);
    idNumber->setObjectName(QStringLiteral("ekyc_id_number_field"));

    auto* submit = new EKycButtonAction(
        QStringLiteral("Tiếp tục"), true, _model.isLoading(),
        [this, model] { model->onSubmit(this); }, this);
    submit->setObjectName(QStringLiteral("ekyc_step_one_submit"));

    // The old widgets leave the column here but stay alive until the new fields have taken over
    // from them.
    EKycEditTextPhoneNumber* oldPhone = replaceInColumn(_column, _phone, phone);
    EKycEditText* oldId = replaceInColumn(_column, _idNumber, idNumber);
    EKycButtonAction* oldSubmit = replaceInColumn(_column, _submit, submit);
    // The old fields hand over focus and caret before they go, and report nothing on the way.
    phone->takeOverFrom(oldPhone);
    idNumber->takeOverFrom(oldId);
    // Retiring comes after the handover; done first, there would be no focus or caret left to
    // take.
    retireWidget(oldPhone);
    retireWidget(oldId);
    retireWidget(oldSubmit);
}

void EKycStepOne::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (_stale) {
        build();
    }
}

void EKycStepOne::onStepOneBackPressed() {
    // The fields give up keyboard focus before the host is asked, and before any dismissal or push
    // that follows.
    dropKeyboardFocus(this);
    _closeRequest->send();
}

}  // namespace onboarding
