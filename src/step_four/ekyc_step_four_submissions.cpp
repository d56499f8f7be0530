// The step-four model's checks and submissions: form 4.1, form 4.2, the final one-time password
// and the completion events. Its fields, loads and setters are in ekyc_step_four_notifier.cpp.
#include "step_four/ekyc_step_four_notifier.h"

#include "apis/step_four_api.h"
#include "app/route_names.h"
#include "app/state_models.h"
#include "components/ekyc_alert_dialog.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "step_four/step_four_rules.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace onboarding {
namespace {

// The messages this model puts on the form: validateFourPointOne and validateFourPointTwo use them
// in toasts and error lines, and openChooseCardAlert shows the last one in its alert.
const QString kCardUndecided = QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ hoặc không");
const QString kVirtualCardUndecided =
    QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không");
const QString kAnswerEmpty = QStringLiteral("Vui lòng nhập câu trả lời");
const QString kFourPointTwoInvalid = QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập");
const QString kFourPointOneInvalid = QStringLiteral("Vui lòng nhập đầy đủ thông tin");
const QString kChooseCard = QStringLiteral("Vui lòng chọn một loại thẻ");

}  // namespace

// --- Checks ------------------------------------------------------------------------------------

bool EKycStepFourNotifier::isEmailValid(const QString& text) {
    // Delegates to the shared rule in step_four_rules.cpp, so this check and the error line from
    // emailErrorFor accept the same addresses.
    return isStepFourEmailValid(text);
}

// Without a form 4.2 request the e-mail counts as empty, so the field gets the empty-field
// message; the line is replaced and listeners are told on every call.
void EKycStepFourNotifier::validateEmail() {
    _emailError =
        emailErrorFor(_fourPointTwoRequestModel ? _fourPointTwoRequestModel->email : QString());
    notifyListeners();
}

// Stores the user-name error line and notifies even when the line is empty, so a cleared line
// disappears. Reports validity as that line being empty; a missing request is checked as an empty
// name.
bool EKycStepFourNotifier::validateUsernameLUMA() {
    _userNameError = userNameErrorFor(
        _fourPointTwoRequestModel ? _fourPointTwoRequestModel->userNameRegisterLuma : QString());
    notifyListeners();
    return _userNameError.isEmpty();
}

// Every check runs and none stops the others. Only an empty gender raises an error flag and
// notifies. A permanent address missing any area code fails the form without a flag, as does a
// differing current address; the caller's toast reports it. With no request model the form fails
// at once with nothing flagged.
bool EKycStepFourNotifier::validateFourPointOne() {
    if (!_fourPointOneRequestModel) {
        return false;
    }
    const FourPointOneRequestModel& request = *_fourPointOneRequestModel;
    // All three codes must be present; the free-text detail is not checked here.
    const auto hasAreaCodes = [](const PostalAddress& address) {
        return !address.provinceCode.isEmpty() && !address.districtCode.isEmpty() &&
               !address.wardCode.isEmpty();
    };
    bool valid = true;
    if (request.gender.isEmpty()) {
        _errors.set(static_cast<std::size_t>(StepFourError::errorGender));
        notifyListeners();
        valid = false;
    }
    // The current address matters only when the customer does not use the permanent one as
    // current.
    if (!request.isUseCurAddress && !hasAreaCodes(request.current)) {
        valid = false;
    }
    if (!hasAreaCodes(request.residential)) {
        valid = false;
    }
    return valid;
}

// Every check runs, so all error lines appear together, and listeners are notified once at the
// end. Flags raised by markEmpty are only ever set here; the branch flag alone is also cleared. A
// failing form gets one toast and possibly the card alert too. With no request model it returns
// false with nothing shown.
bool EKycStepFourNotifier::validateFourPointTwo(QWidget* context) {
    if (!_fourPointTwoRequestModel) {
        return false;
    }
    const FourPointTwoRequestModel& request = *_fourPointTwoRequestModel;
    bool valid = true;
    // Sets the flag of a field that is empty; no flag is cleared here.
    const auto markEmpty = [this, &valid](StepFourError flag, const QString& value) {
        if (value.isEmpty()) {
            _errors.set(static_cast<std::size_t>(flag));
            valid = false;
        }
    };

    _emailError = emailErrorFor(request.email);
    // The e-mail line is replaced on every call, so a corrected address clears its error.
    valid = _emailError.isEmpty() && valid;

    // A card asked for without a product the catalogue offers cannot be issued.
    if (request.isRegisterCard == true && !offersCard(_cards, request.cardRegister)) {
        valid = false;
        openChooseCardAlert(context);
    }

    // The call stands first in the expression so it always runs and shows its line; placed after
    // valid, a false valid would skip it.
    valid = validateUsernameLUMA() && valid;

    // An undecided primary-card choice is an error whatever the request holds.
    if (_openPrimeCard == YesNoChoice::undecided) {
        _cardRegisterError = kCardUndecided;
        valid = false;
    }
    if (_openPrimeCard == YesNoChoice::yes) {
        if (_openVirtualCard == YesNoChoice::undecided) {
            _virtualCardError = kVirtualCardUndecided;
            valid = false;
        } else {
            _cardRegisterError.clear();
        }
        // The security answer is required only when the primary card is wanted.
        if (request.answerQuestion.isEmpty()) {
            _answerError = kAnswerEmpty;
            valid = false;
        } else {
            _answerError.clear();
        }
        // With _receiveCardAt at 0 the home delivery address is checked, and each empty part sets
        // its own flag. For example, a missing ward and detail set two flags and leave the
        // province and district flags as they were.
        if (_receiveCardAt == 0) {
            const PostalAddress& home = request.receiveAtHome;
            markEmpty(StepFourError::isReceiveAtCurrentAddressProvinceError, home.provinceCode);
            markEmpty(StepFourError::isReceiveAtCurrentAddressDistrictError, home.districtCode);
            markEmpty(StepFourError::isReceiveAtCurrentAddressWardError, home.wardCode);
            markEmpty(StepFourError::isReceiveAtCurrentAddressAddressError, home.detail);
        }
    }
    // The receiving branch is required with or without a card, and its flag follows the current
    // value in both directions.
    const bool noBranch = request.receiveCardBranch.code.isEmpty();
    _errors.set(static_cast<std::size_t>(StepFourError::errorReceiveCardBrannchCode), noBranch);
    valid = !noBranch && valid;

    // One notification covers every line and flag changed above.
    notifyListeners();
    if (!valid) {
        ToastHelper::show(context, kFourPointTwoInvalid, ToastOptions{false, Milliseconds{3000}});
    }
    return valid;
}

void EKycStepFourNotifier::openChooseCardAlert(QWidget* context) {
    // Opened straight on the navigator and never recorded in the route-name history, so its
    // button closes it without touching that history.
    std::vector<EKycAlertDialog::Action> actions;
    actions.push_back({QStringLiteral("Đồng ý"), [] {}});
    EKycAlertDialog::openModal(context, QStringLiteral("choose_card_alert"), kChooseCard,
                               std::move(actions));
}

// --- Submissions -------------------------------------------------------------------------------

LatestRequest::Ticket EKycStepFourNotifier::beginSubmission(QWidget* context) {
    // The abandon callback given to begin clears loading only if it is still set, and does nothing
    // once loading is already off.
    const LatestRequest::Ticket submission = _submission.begin(context, [this] {
        if (_isLoading) {
            setIsLoading(false);
        }
    });
    setIsLoading(true);
    return submission;
}

// When _submission does not accept the ticket, this returns false and leaves loading as it is;
// callers then drop the answer. Otherwise loading ends, whatever the answer was.
bool EKycStepFourNotifier::endSubmission(LatestRequest::Ticket submission) {
    if (!_submission.finish(submission)) {
        return false;
    }
    setIsLoading(false);
    return true;
}

// Validates the form, shapes the request from the kept model, starts a submission and sends it.
// When an accepted, successful answer arrives and the screen is still mounted, it records the
// confirmation event and pushes form 4.2. A failed form gets an error toast and nothing is sent.
void EKycStepFourNotifier::submitFourPointOne(QWidget* context) {
    if (!validateFourPointOne()) {
        ToastHelper::showError(context, kFourPointOneInvalid);
        return;
    }
    // validateFourPointOne returned false for a missing model, so a model is present here.
    const FourPointOneRequestModel& kept = *_fourPointOneRequestModel;
    // The permanent detail comes from the loaded lead when there is one, else from the kept
    // request itself.
    const FourPointOneRequestModel request = fourPointOneSubmission(
        kept,
        _leadInfoResponseModel41 ? _leadInfoResponseModel41->data.residential.detail
                                 : kept.residential.detail,
        _usePermantAddressAsCurrentAddress);
    // Copied out before the call so the callback captures its own value.
    const QString gender = request.gender;
    const LatestRequest::Ticket submission = beginSubmission(context);
    // QPointer turns null when the widget is destroyed; isMounted checks that once the answer
    // arrives.
    const QPointer<QWidget> screen(context);
    StepFourApi(context).submitFourPointOne(request, [this, submission, screen,
                                                      gender](ApiResult<BaseResponseModel> answer) {
        // Ending the submission comes first, so loading stops for failed answers too and an answer
        // whose ticket is not accepted changes nothing.
        if (!endSubmission(submission)) {
            return;
        }
        if (!answer.ok() || answer.value().status != kSuccessStatus || !isMounted(screen)) {
            return;
        }
        // The host may end the view or the whole module inside the event: then nothing is
        // pushed, nor recorded in the route-name history.
        if (standsAfterHostCall(screen, [&gender] {
                EventHelper::registerEvent(
                    QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM"), QStringLiteral("gender"),
                    gender == QStringLiteral("0") ? QStringLiteral("Male")
                                                  : QStringLiteral("Female"));
            })) {
            NavigatorHelper::pushNamed(screen, routes::kStepFourPointTwo);
        }
    });
}

// The validation shows its own toast and alert, so a failing form returns quietly. The two events
// go out before the request, and an accepted answer is announced through fourPointTwoAccepted
// instead of a route push.
void EKycStepFourNotifier::submitFourPointTwo(QWidget* context) {
    if (!validateFourPointTwo(context)) {
        return;
    }
    // validateFourPointTwo returned false for a missing model, so a model is present here.
    const FourPointTwoRequestModel request =
        fourPointTwoSubmission(*_fourPointTwoRequestModel, _daoNumber);
    // Only an explicit false gives "No"; every other value counts as "Yes".
    const QString answer = _fourPointTwoRequestModel->isRegisterCard == false
                               ? QStringLiteral("No")
                               : QStringLiteral("Yes");
    // The host may end the view or the whole module inside either event: then nothing is sent.
    if (!standsAfterHostCall(context, [&answer] {
            EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS"),
                                       QStringLiteral("card_active"), answer);
            EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS_INSIDER"),
                                       QStringLiteral("IDC_issue"), answer);
        })) {
        return;
    }
    // Taken after the host call, once standsAfterHostCall has confirmed that the view still
    // stands.
    const QPointer<QWidget> screen(context);
    const LatestRequest::Ticket submission = beginSubmission(context);
    StepFourApi(context).submitFourPointTwo(
        request, [this, submission, screen](ApiResult<BaseResponseModel> result) {
            if (!endSubmission(submission)) {
                return;
            }
            if (result.ok() && result.value().status == kSuccessStatus && isMounted(screen)) {
                // The screen decides what follows an accepted form; the model only signals it.
                emit fourPointTwoAccepted(screen);
            }
        });
}

// Uses its own flag and ticket, _isConfirmLoading and _confirmation, apart from the submission
// pair, so the confirmation and a form submission are tracked separately. Listeners see the
// spinner before the request starts.
void EKycStepFourNotifier::registerOTPFinalStep(QWidget* context) {
    _isConfirmLoading = true;
    notifyListeners();
    // The abandon callback clears the flag and notifies only if the flag is still set.
    const LatestRequest::Ticket confirmation = _confirmation.begin(context, [this] {
        if (_isConfirmLoading) {
            _isConfirmLoading = false;
            notifyListeners();
        }
    });
    const QPointer<QWidget> dialog(context);
    StepFourApi(context).registerOTPFinalStep(context, [this, confirmation, dialog](
                                                           ApiResult<StepOneResponseModel> answer) {
        // An answer whose ticket is not accepted leaves the flag and the session untouched.
        if (!_confirmation.finish(confirmation)) {
            return;
        }
        // The flag is cleared for every accepted answer, failed or not; the single notification
        // below covers it and any session change.
        _isConfirmLoading = false;
        if (answer.ok() && answer.value().status == kSuccessStatus && isMounted(dialog)) {
            // The confirmed session goes to step one's model before the OTP route is pushed.
            StateModels::of<EKycStepOneNotifier>().setSessionToConfirmed(
                answer.value().data.sessionToConfirmed);
            NavigatorHelper::pushNamed(
                dialog, routes::kOtpStepFour,
                QVariant(QVariantMap{{QStringLiteral("errorCode"), QStringLiteral("LEAD-01")}}));
        }
        notifyListeners();
    });
}

// Reads lead 4.1 to learn whether the customer already existed, then sends the success event. For
// a real referrer it also sends the test event with the referrer fields; otherwise it sends the
// plain success event. No ticket guards this read, so every answer that arrives is used.
void EKycStepFourNotifier::logEventEkycSuccess(QWidget* context, const QString& accountNumber,
                                               const QString& transactionId) {
    StepFourApi(context).getLeadInfo41([this, accountNumber,
                                        transactionId](ApiResult<LeadInfoResponseModel41> lead) {
        // A read without an answer sends nothing; any answer counts, the account being open.
        if (!lead.ok()) {
            return;
        }
        const QList<EventKeyValue> pairs{
            {QStringLiteral("cus_type"), lead.value().data.isEtb.toLower() == QStringLiteral("true")
                                             ? QStringLiteral("no")
                                             : QStringLiteral("yes")},
            {QStringLiteral("account_type"), accountTypeOf(accountNumber)},
            {QStringLiteral("transactionid"), transactionId},
        };
        // The host may end the module inside the first event: then it gets no second.
        if (!standsAfterHostCall(this, [&pairs] {
                EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS_ALL"), pairs);
            })) {
            return;
        }
        if (isRealReferrer(_daoNumber, _daoName)) {
            // A copy, so the first event's pairs stay as sent and the three referrer fields go
            // only to the test event.
            QList<EventKeyValue> referred = pairs;
            referred.append({QStringLiteral("test_daoNumber"), _daoNumber});
            referred.append({QStringLiteral("test_errorDAO"), _daoError});
            referred.append({QStringLiteral("test_daoName"), _daoName});
            EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS_TEST"), referred);
        } else {
            EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS"), pairs);
        }
    });
}

}  // namespace onboarding
