/*
 * Holds step two's state and runs its three requests through StepTwoApi: the phone-number choice
 * or the ending-digits search, the hold of one found number, and the give-up of the preferred
 * number. Every setter except setTailNumber notifies listeners, and clearData does not notify. A
 * successful search fills the candidate list and the length tabs through takeSearchResults. Each
 * successful choice registers its events through standsAfterHostCall, then goes through
 * navigateIfScreenRemains to navigateStep, which empties the step and pushes the route of
 * lastStep. The in-flight flags are reset when the current screen is destroyed, so a request whose
 * answer is dropped never blocks later ones.
 */
#include "step_two/ekyc_step_two_notifier.h"

#include <array>

#include "apis/log_masking.h"
#include "apis/step_two_api.h"
#include "app/state_models.h"
#include "ekyc_otp/last_step_routes.h"
#include "helpers/console_log.h"
#include "helpers/event_helper.h"
#include "helpers/host_call.h"
#include "helpers/navigator_helper.h"
#include "step_one/ekyc_step_one_notifier.h"

namespace onboarding {
namespace {

const QString kNumberInput = QStringLiteral("REGISTER_VUVEDA_NUMBER_INPUT");
const QString kNumberInputAdjust = QStringLiteral("REGISTER_VUVEDA_NUMBER_INPUT_INS_ADJ");
const QString kChooseAccount = QStringLiteral("REGISTER_VUVEDA_CHOOSE_ACCOUNT");
const QString kAccountType = QStringLiteral("account_type");
const QString kAccountLength = QStringLiteral("account_length");

bool isSuccess(const QString& status) {
    return status == kSuccessStatus;
}

// The title of the tab for the numbers of one length; the shortest numbers share their tab's
// title with the four-digit ones, which still get a tab of their own.
QString tabName(int length) {
    if (length == 3) {
        return QStringLiteral("TK 3 - 4 ký tự");
    }
    return QStringLiteral("TK %1 ký tự").arg(length);
}

}  // namespace

EKycStepTwoNotifier::EKycStepTwoNotifier(QObject* parent) : ChangeNotifier(parent) {
    initTailNumberTypeDropDownButtonList();
}

void EKycStepTwoNotifier::setBuildContext(QWidget* context) {
    _buildContext = context;
    if (!context) {
        return;
    }
    // Each call adds one connection for its own screen, with the model as receiver, so the
    // connection ends with the model. The resets below send no notification.
    connect(context, &QObject::destroyed, this, [this](QObject* screen) {
        // A widget says so before its guards clear: compare, rather than test the guard.
        if (_buildContext && _buildContext.data() != screen) {
            return;  // an older screen; the current one keeps its requests
        }
        _isLoading = false;
        _isLoadingUnselectedAccount = false;
        _selectingAccountNumber.clear();
    });
}

void EKycStepTwoNotifier::setLastStep(const QString& lastStep) {
    _lastStep = lastStep;
    notifyListeners();
}

void EKycStepTwoNotifier::setSpecialNumberType(const QString& type) {
    _specialNumberType = type;
    notifyListeners();
}

void EKycStepTwoNotifier::setIsLoading(bool loading) {
    _isLoading = loading;
    notifyListeners();
}

void EKycStepTwoNotifier::initTailNumberTypeDropDownButtonList() {
    // Each entry is an index, a title and a value. The value is what selectedRangeValue sends as
    // the search range, so index 0 ("3-6") is the default range.
    _tailNumberTypes = {
        {0, QStringLiteral("3 đến 6 số"), QStringLiteral("3-6")},
        {1, QStringLiteral("7 đến 9 số"), QStringLiteral("7-9")},
        {2, QStringLiteral("10 đến 12 số"), QStringLiteral("10-12")},
        {3, QStringLiteral("13 đến 15 số"), QStringLiteral("13-15")},
    };
}

void EKycStepTwoNotifier::setSelectedTailNumberType(int index) {
    _selectedTailNumberTypeIndex = index;
    notifyListeners();
}

void EKycStepTwoNotifier::setIsLoadingUnselectedAccount(bool loading) {
    _isLoadingUnselectedAccount = loading;
    notifyListeners();
}

void EKycStepTwoNotifier::setSelectedEKycStepTwoSelectButtonIndex(int id) {
    _selectedEKycStepTwoSelectButtonIndex = id;
    notifyListeners();
}

void EKycStepTwoNotifier::setSelectingAccountNumber(const QString& accountNumber) {
    _selectingAccountNumber = accountNumber;
    notifyListeners();
}

// Example: tabs for lengths 7 and 10 with index 1 selected give the value "10", so the result is
// 10. Every value set by takeSearchResults is a number, so 0 comes only from an index outside the
// tabs.
int EKycStepTwoNotifier::getCurrentSelectedAccountLength() const {
    const int position = _selectedEKycStepTwoSelectButtonIndex;
    if (position < 0 || position >= static_cast<int>(_selectButtonModels.size())) {
        return 0;
    }
    bool ok = false;
    const int length = _selectButtonModels[position].value.toInt(&ok, 10);
    return ok ? length : 0;
}

// Unlike clearData, this keeps the three in-flight markers, so a request that is still running
// stays guarded, and it notifies.
void EKycStepTwoNotifier::clearSearchWhenSelectPhoneNumber() {
    _specialNumberType = kPhoneNumberType;
    _tailNumber.clear();
    _selectedTailNumberTypeIndex = 0;
    _accountListModels.clear();
    _selectedEKycStepTwoSelectButtonIndex = 0;
    _selectButtonModels.clear();
    notifyListeners();
}

// Also clears the in-flight markers, since navigateStep calls it once a request has finished.
void EKycStepTwoNotifier::clearData() {
    _specialNumberType = kPhoneNumberType;
    _tailNumber.clear();
    _isLoading = false;
    _selectedTailNumberTypeIndex = 0;
    _accountListModels.clear();
    _isLoadingUnselectedAccount = false;
    _selectedEKycStepTwoSelectButtonIndex = 0;
    _selectButtonModels.clear();
    _selectingAccountNumber.clear();
}

// Example: an index of 5 with four ranges falls back to the first value, "3-6".
QString EKycStepTwoNotifier::selectedRangeValue() const {
    const int index = _selectedTailNumberTypeIndex;
    if (index >= 0 && index < static_cast<int>(_tailNumberTypes.size())) {
        return _tailNumberTypes[index].value;
    }
    return _tailNumberTypes.empty() ? QString() : _tailNumberTypes.front().value;
}

// Example: "0" and " 0.00 " count as unpaid, "15000" counts as paid, and text that does not parse
// as a number also counts as paid.
bool EKycStepTwoNotifier::isPaidFee(const QString& fee) {
    bool ok = false;
    const double amount = fee.trimmed().toDouble(&ok);
    return !ok || amount != 0.0;
}

// Each answer's events reach the host, which may end the view or the whole module in there: a
// model that has gone touches nothing afterwards; one whose view went still ends its request.
void EKycStepTwoNotifier::searchSpecialAccount(QWidget* context) {
    if (isRequestInFlight()) {
        return;
    }
    StepTwoApi api(context);
    // The first notification shows the loading state. The second one is needed because the lists
    // are cleared after it, and without it the view would keep the old candidates.
    setIsLoading(true);
    _accountListModels.clear();
    _selectButtonModels.clear();
    notifyListeners();

    // The phone path holds the step-one phone number directly, with the phone flag set. It fills
    // no candidate list, and a success goes straight to the next step.
    if (isPhoneNumberType()) {
        const QString phone = StateModels::of<EKycStepOneNotifier>().phoneNumber();
        api.selectSpecialAccount(phone, true, [this](ApiResult<SelectAccountResponseModel> answer) {
            const bool succeeded = answer.ok() && isSuccess(answer.value().status);
            // Events are sent only on success. When standsAfterHostCall returns false, the model
            // is left untouched, not even the loading flag.
            if (succeeded && !standsAfterHostCall(this, [] {
                    EventHelper::registerEvents(kNumberInput,
                                                {{kAccountType, QStringLiteral("lucky_account")},
                                                 {kAccountLength, QStringLiteral("10")}});
                    EventHelper::registerEvents(kNumberInputAdjust,
                                                {{kAccountType, QStringLiteral("Phonenumber")},
                                                 {kAccountLength, QStringLiteral("10")}});
                })) {
                return;
            }
            // Loading ends on every answer that gets this far, failed or not, before any
            // navigation.
            setIsLoading(false);
            if (succeeded) {
                navigateIfScreenRemains();
            }
        });
        return;
    }

    SearchSpecialAccountRequestModel request;
    request.range = selectedRangeValue();
    // The suffix is whatever the tail field last stored through setTailNumber, which sent no
    // notification.
    request.suffix = _tailNumber;
    request.isPhone = false;
    api.searchSpecialAccount(request, [this](ApiResult<SearchSpecialAccountResponseModel> answer) {
        // A failed transport only ends loading. A reply whose status is not a success notifies
        // with the lists still empty, since they were cleared when the request was sent.
        if (answer.ok()) {
            if (isSuccess(answer.value().status)) {
                // The range is read again now: the customer may have changed it meanwhile.
                const QString range = selectedRangeValue();
                if (!standsAfterHostCall(this, [&range] {
                        EventHelper::registerEvents(
                            kNumberInput, {{kAccountType, QStringLiteral("lucky_account")},
                                           {kAccountLength, range}});
                        EventHelper::registerEvents(
                            kNumberInputAdjust,
                            {{kAccountType, QStringLiteral("vuveda")}, {kAccountLength, range}});
                    })) {
                    return;
                }
                takeSearchResults(answer.value());
            }
            notifyListeners();
        }
        setIsLoading(false);
    });
}

// Appends without clearing and relies on searchSpecialAccount having emptied both lists. Lengths
// are walked in increasing order. Each length that has candidates adds all of them, then one tab
// whose index is its position. Example: candidates only at lengths 7 and 10 give tab 0 "TK 7 ký
// tự" with value "7" and tab 1 "TK 10 ký tự" with value "10".
void EKycStepTwoNotifier::takeSearchResults(const SearchSpecialAccountResponseModel& answer) {
    using Data = SearchSpecialAccountResponseModel::Data;
    for (int length = Data::kShortest; length <= Data::kLongest; ++length) {
        const QList<DataItem>& candidates = answer.data.byLength(length);
        if (candidates.isEmpty()) {
            continue;
        }
        for (const DataItem& candidate : candidates) {
            _accountListModels.push_back({0, candidate.account, candidate.onlineFeeAmount,
                                          candidate.offlineFeeAmount, length});
        }
        _selectButtonModels.push_back({static_cast<int>(_selectButtonModels.size()),
                                       tabName(length), QString::number(length)});
    }
    // Without any tab, the old index is left as it is. getCurrentSelectedAccountLength then
    // returns 0 because there are no tabs.
    if (!_selectButtonModels.empty()) {
        _selectedEKycStepTwoSelectButtonIndex = 0;
    }
}

void EKycStepTwoNotifier::selectSpecialAccount(QWidget* context,
                                               const EKycAccountListModel& candidate) {
    if (isRequestInFlight()) {
        return;
    }
    StepTwoApi api(context);
    // A non-empty selecting number is what marks this request as in flight and lets the view mark
    // the row.
    setSelectingAccountNumber(candidate.accountNumber);
    // The lambda keeps its own copy of the fee rather than the candidate reference, which it could
    // outlive.
    const QString fee = candidate.fee;
    api.selectSpecialAccount(
        candidate.accountNumber, isPhoneNumberType(),
        [this, fee](ApiResult<SelectAccountResponseModel> answer) {
            // Cleared on every answer, before the status check, so a failed hold does not block
            // the next tap.
            setSelectingAccountNumber(QString());
            if (!answer.ok() || !isSuccess(answer.value().status)) {
                return;
            }
            if (standsAfterHostCall(this, [&fee] {
                    EventHelper::registerEvent(
                        kChooseAccount, QStringLiteral("luckyaccount_paid"),
                        isPaidFee(fee) ? QStringLiteral("yes") : QStringLiteral("no"));
                })) {
                navigateIfScreenRemains();
            }
        });
}

void EKycStepTwoNotifier::uselectedSpecialAccount(QWidget* context) {
    if (isRequestInFlight()) {
        return;
    }
    // Set before the request so that a second tap meets the in-flight guard.
    setIsLoadingUnselectedAccount(true);
    StepTwoApi api(context);
    api.uselectedSpecialAccount(
        [this](ApiResult<StepTwoUnSelectSpecialAccountResponseModal> answer) {
            setIsLoadingUnselectedAccount(false);
            if (!answer.ok() || !isSuccess(answer.value().status)) {
                return;
            }
            // The same pairs, with the normal account type and no length, go with both event
            // names.
            const QList<EventKeyValue> pairs = {{kAccountType, QStringLiteral("normal_account")},
                                                {kAccountLength, QString()}};
            if (standsAfterHostCall(this, [&pairs] {
                    EventHelper::registerEvents(kNumberInput, pairs);
                    EventHelper::registerEvents(kNumberInputAdjust, pairs);
                })) {
                navigateIfScreenRemains();
            }
        });
}

void EKycStepTwoNotifier::navigateIfScreenRemains() {
    // The customer left step two while the answer was on its way: the answer changes nothing.
    if (_buildContext) {
        navigateStep(_buildContext);
    }
}

void EKycStepTwoNotifier::navigateStep(QWidget* context) {
    // Clearing before the push leaves the step empty if the customer comes back to it, and no
    // notification goes to the screen being left.
    clearData();
    // The progress code is passed through loggableText before it reaches the console.
    consoleLog(QStringLiteral("Last step: ") + loggableText(_lastStep));
    if (const std::optional<QString> route = routeAfterStepTwo(_lastStep)) {
        NavigatorHelper::pushNamed(context, *route);
    }
}

}  // namespace onboarding
