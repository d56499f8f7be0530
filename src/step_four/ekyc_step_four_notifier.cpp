// The step-four model's fields, loads and setters; its checks and submissions are in
// ekyc_step_four_submissions.cpp.
#include "step_four/ekyc_step_four_notifier.h"

#include "apis/step_four_api.h"
#include "helpers/app_config.h"
#include "step_four/step_four_rules.h"
#include "utils/user_characters.h"

namespace onboarding {
namespace {

// Compared at applyLeadInfo42 with the configured network name; for these networks the introducer
// code is not editable.
const QStringList& lockedNetworkNames() {
    static const QStringList names{QStringLiteral("Accesstrade"), QStringLiteral("RIO"),
                                   QStringLiteral("Main_Dinos")};
    return names;
}

// A status of "FAIL" carries no usable data: the service client has shown its message, and
// defaults decoded from a missing "data" would fill the form with nothing.
bool answered(const QString& status) {
    // Only the exact status "FAIL" counts as unanswered; any other status lets the data through.
    return status != QStringLiteral("FAIL");
}

}  // namespace

// The order is the purpose list's order: _selectedUsesIndex indexes this list.
const QStringList& EKycStepFourNotifier::usesValues() {
    static const QStringList values{
        QStringLiteral("OTHER"), QStringLiteral("SALARY"), QStringLiteral("NATIONAL_PAYMENT"),
        QStringLiteral("INTERNATIONAL_PAYMENT"), QStringLiteral("CASH_FLOW")};
    return values;
}

// When the lead's question is not one of these, the first entry is used.
const QStringList& EKycStepFourNotifier::secretQuestionValues() {
    static const QStringList values{QStringLiteral("SQM"), QStringLiteral("SQS")};
    return values;
}

EKycStepFourNotifier::EKycStepFourNotifier(QObject* parent) : ChangeNotifier(parent) {}
EKycStepFourNotifier::~EKycStepFourNotifier() = default;

// Null until a lead load has built the request. The pointer refers into the optional, so it stays
// valid only until that optional is reassigned.
FourPointOneRequestModel* EKycStepFourNotifier::fourPointOneRequestModel() {
    return _fourPointOneRequestModel ? &*_fourPointOneRequestModel : nullptr;
}

FourPointTwoRequestModel* EKycStepFourNotifier::fourPointTwoRequestModel() {
    return _fourPointTwoRequestModel ? &*_fourPointTwoRequestModel : nullptr;
}

LeadInfoResponseModel* EKycStepFourNotifier::leadInfoResponseModel() {
    return _leadInfoResponseModel ? &*_leadInfoResponseModel : nullptr;
}

LeadInfoResponseModel41* EKycStepFourNotifier::leadInfoResponseModel41() {
    return _leadInfoResponseModel41 ? &*_leadInfoResponseModel41 : nullptr;
}

// Needs both the 4.2 lead fully loaded and the card catalogue loaded or empty. A loaded lead with
// a failed catalogue is not ready.
bool EKycStepFourNotifier::isFourPointTwoReady() const {
    return _isLoadedFourPointTwo && (_cardsLoadState == StepFourLoadState::loaded ||
                                     _cardsLoadState == StepFourLoadState::empty);
}

// --- Loads -------------------------------------------------------------------------------------

void EKycStepFourNotifier::retryFourPointOne(QWidget* context) {
    // Reruns the whole 4.1 chain: the lead and then both province lists.
    loadLeadInfo41(context);
}

// Retries only the parts not yet done. A lead load that ended empty is reloaded, while an empty
// catalogue counts as done.
void EKycStepFourNotifier::retryFourPointTwo(QWidget* context) {
    if (_fourPointTwoLoadState != StepFourLoadState::loaded) {
        loadLeadInfo42(context);
    }
    if (_cardsLoadState != StepFourLoadState::loaded &&
        _cardsLoadState != StepFourLoadState::empty) {
        getListCards(context);
    }
}

// finish rejects a ticket that a later begin has replaced, so a superseded load never writes
// state. Only loaded sets the flag; empty leaves it false.
void EKycStepFourNotifier::endFourPointOneLoad(LatestRequest::Ticket load,
                                               StepFourLoadState state) {
    if (!_fourPointOneLoad.finish(load)) {
        return;
    }
    _fourPointOneLoadState = state;
    _isLoadedFourPointOne = state == StepFourLoadState::loaded;
    notifyListeners();
}

void EKycStepFourNotifier::endFourPointTwoLoad(LatestRequest::Ticket load,
                                               StepFourLoadState state) {
    if (!_fourPointTwoLoad.finish(load)) {
        return;
    }
    _fourPointTwoLoadState = state;
    _isLoadedFourPointTwo = state == StepFourLoadState::loaded;
    notifyListeners();
}

void EKycStepFourNotifier::loadLeadInfo41(QWidget* context) {
    // A new ticket makes any earlier 4.1 load's answers stale.
    const LatestRequest::Ticket load = _fourPointOneLoad.begin();
    _isLoadedFourPointOne = false;
    _fourPointOneLoadState = StepFourLoadState::loading;
    // Guarded pointer, so the province calls made later see null if the screen has gone in the
    // meantime.
    const QPointer<QWidget> screen(context);
    StepFourApi(context).getLeadInfo41(
        [this, load, screen](ApiResult<LeadInfoResponseModel41> lead) {
            if (!_fourPointOneLoad.isCurrent(load)) {
                return;
            }
            if (!lead.ok() || !answered(lead.value().status)) {
                endFourPointOneLoad(load, StepFourLoadState::failed);
                return;
            }
            _leadInfoResponseModel41 = std::move(lead.value());
            const LeadInfoResponseModel41::Data& data = _leadInfoResponseModel41->data;
            // For example, "SALARY" gives index 1; an unknown value gives -1, which becomes 0
            // ("OTHER").
            const qsizetype uses = usesValues().indexOf(data.uses);
            _selectedUsesIndex = uses < 0 ? 0 : uses;
            _usePermantAddressAsCurrentAddress = data.isUseCurAddress;
            // The purpose list shows its first entry for an unknown value: the request says so too.
            _fourPointOneRequestModel =
                fourPointOneRequestFromLead(data, usesValues().at(_selectedUsesIndex));
            // The 4.1 load ends only when both province lists have answered, checked against the
            // same ticket.
            loadProvinces(
                screen, [this, load] { return _fourPointOneLoad.isCurrent(load); },
                [this, load](StepFourLoadState state) { endFourPointOneLoad(load, state); });
        });
}

// Two chained calls: provinces without a branch, then provinces with one. Each answer is checked
// for staleness, and end is called once with failed, empty (either list empty) or loaded.
void EKycStepFourNotifier::loadProvinces(const QPointer<QWidget>& screen,
                                         std::function<bool()> isCurrent,
                                         std::function<void(StepFourLoadState)> end) {
    StepFourApi(screen).getProvinceNotHasBranch(
        [this, screen, isCurrent, end](ApiResult<ProvinceResponseModel> plain) {
            if (!isCurrent()) {
                return;
            }
            if (!plain.ok() || !answered(plain.value().status)) {
                end(StepFourLoadState::failed);
                return;
            }
            // Stored before the second call, so a failing second call leaves this list in place.
            _provinceInfos = std::move(plain.value().data.provinceInfos);
            StepFourApi(screen).getProvinceHasBranch(
                [this, isCurrent, end](ApiResult<ProvinceResponseModel> branches) {
                    if (!isCurrent()) {
                        return;
                    }
                    if (!branches.ok() || !answered(branches.value().status)) {
                        end(StepFourLoadState::failed);
                        return;
                    }
                    _provinceInfosHasBrannch = std::move(branches.value().data.provinceInfos);
                    end(_provinceInfos.isEmpty() || _provinceInfosHasBrannch.isEmpty()
                            ? StepFourLoadState::empty
                            : StepFourLoadState::loaded);
                });
        });
}

void EKycStepFourNotifier::loadLeadInfo42(QWidget* context) {
    const LatestRequest::Ticket load = _fourPointTwoLoad.begin();
    _isLoadedFourPointTwo = false;
    _fourPointTwoLoadState = StepFourLoadState::loading;
    // Cleared without a notice; the load's end notifies.
    for (StepFourError flag : {StepFourError::isReceiveAtCurrentAddressProvinceError,
                               StepFourError::isReceiveAtCurrentAddressDistrictError,
                               StepFourError::isReceiveAtCurrentAddressWardError}) {
        _errors.reset(static_cast<std::size_t>(flag));
    }
    const QPointer<QWidget> screen(context);
    StepFourApi(context).getLeadInfo42([this, load, screen](ApiResult<LeadInfoResponseModel> lead) {
        if (!_fourPointTwoLoad.isCurrent(load)) {
            return;
        }
        if (!lead.ok() || !answered(lead.value().status)) {
            endFourPointTwoLoad(load, StepFourLoadState::failed);
            return;
        }
        _leadInfoResponseModel = std::move(lead.value());
        loadProvinces(
            screen, [this, load] { return _fourPointTwoLoad.isCurrent(load); },
            [this, load, screen](StepFourLoadState state) {
                // An empty province result still applies the lead; only a failure skips it.
                if (state != StepFourLoadState::failed) {
                    applyLeadInfo42(screen);
                }
                endFourPointTwoLoad(load, state);
            });
    });
}

void EKycStepFourNotifier::applyLeadInfo42(QWidget* context) {
    const LeadInfoResponseModel::Data& lead = _leadInfoResponseModel->data;
    // A missing value counts as delivery at home (0); false selects 1.
    _receiveCardAt = lead.isReceiveAtHome.value_or(true) ? 0 : 1;
    notifyListeners();
    // When daoCode is the introducer marker, the introducer field supplies the code instead.
    _daoNumber = lead.daoCode == kIntroducerMarker ? lead.introducer : lead.daoCode;
    getDAO(context);
    const QString network = AppConfig::instance().adjustNetworkName().value_or(QString());
    _isDaoEditable = !lockedNetworkNames().contains(network);
    // The question list shows its first entry for an unknown value: the request says so too.
    const QString question = secretQuestionValues().contains(lead.secretQuestion)
                                 ? lead.secretQuestion
                                 : secretQuestionValues().first();
    // Built after getDAO has been called, but the request takes _daoNumber directly, so its code
    // does not depend on getDAO's own writes.
    _fourPointTwoRequestModel = fourPointTwoRequestFromLead(lead, _daoNumber, question);
    // Needs the request built on the line before. With no catalogue yet it returns, and
    // getListCards applies the default when the cards arrive.
    applyDefaultCard();
    setShouldEnableUserNameRegisterLuma(lead.isKiraUserNamelExist);
    _openPrimeCard = yesNoChoiceOf(lead.isRegisterCard);
    _openVirtualCard = yesNoChoiceOf(lead.isRegisterCardVirtual);
    validateEmail();
}

// If the lead's product is missing from the catalogue, the first catalogue entry's type replaces
// it.
void EKycStepFourNotifier::applyDefaultCard() {
    if (!_fourPointTwoRequestModel || _cards.isEmpty()) {
        return;
    }
    // The lead's own product stands while the catalogue offers it.
    if (!offersCard(_cards, _fourPointTwoRequestModel->cardRegister)) {
        _fourPointTwoRequestModel->cardRegister = _cards.first().cardType;
    }
}

// The previous name and error are cleared and announced before any lookup starts.
void EKycStepFourNotifier::getDAO(QWidget* context) {
    _daoError.clear();
    _daoName.clear();
    notifyListeners();
    const QString code = _daoNumber;
    // Counted as the field counts its limit: characters as the customer sees them.
    const qsizetype length = userCharacterCount(code);
    // Only codes of 4 to 6 characters are looked up. A 3-character code is copied into the request
    // unchecked and no call is made.
    if (length < 4 || length > 6) {
        if (_fourPointTwoRequestModel) {
            _fourPointTwoRequestModel->daoCode = _daoNumber;
        }
        notifyListeners();
        return;
    }
    // The code is captured by value so that the answer can be matched against the field when it
    // arrives.
    StepFourApi(context).getDAO(code, [this, code](ApiResult<DAOResponseModel> answer) {
        // The customer has typed another code since: this answer is about a code no longer
        // in the field.
        if (code != _daoNumber) {
            return;
        }
        // A lookup without an answer (dropped, cut off by the time or size limit, refused)
        // leaves the code unchecked, and the customer is told so; the request keeps its code,
        // which the submission takes from the field anyway. A "FAIL" answer names nobody,
        // which is what the lookup error says.
        if (!answer.ok()) {
            _daoError = kDaoLookupFailed;
            notifyListeners();
            return;
        }
        _daoName = answer.value().data.name;
        // An answer with an empty name reports the lookup error; a name clears the error.
        _daoError = _daoName.isEmpty() ? kDaoLookupError : QString();
        if (_fourPointTwoRequestModel) {
            _fourPointTwoRequestModel->daoCode = _daoNumber;
        }
        notifyListeners();
    });
}

void EKycStepFourNotifier::getListCards(QWidget* context) {
    // The same ticket serves the staleness check and the finish, so an older catalogue answer is
    // ignored.
    const LatestRequest::Ticket load = _cardsLoad.begin();
    _cardsLoadState = StepFourLoadState::loading;
    StepFourApi(context).getListCards([this, load](ApiResult<CardInfoResponseModel> answer) {
        if (!_cardsLoad.finish(load)) {
            return;
        }
        if (!answer.ok() || !answered(answer.value().status)) {
            _cardsLoadState = StepFourLoadState::failed;
            notifyListeners();
            return;
        }
        _cards = std::move(answer.value().data.lstCard);
        _cardsLoadState = _cards.isEmpty() ? StepFourLoadState::empty : StepFourLoadState::loaded;
        // Only a request that this visit's lead has built takes the default product.
        if (_isLoadedFourPointTwo || _fourPointTwoLoadState == StepFourLoadState::empty) {
            applyDefaultCard();
        }
        notifyListeners();
    });
}

// Flips the choice and copies it into the 4.1 request, when one has been built.
void EKycStepFourNotifier::checkUsePermantAddressAsCurrentAddress() {
    const bool next = !_usePermantAddressAsCurrentAddress;
    setUsePermantAddressAsCurrentAddress(next);
    if (_fourPointOneRequestModel) {
        _fourPointOneRequestModel->isUseCurAddress = next;
    }
}

// --- Setters -----------------------------------------------------------------------------------

void EKycStepFourNotifier::storeError(StepFourError flag, bool value) {
    // Each StepFourError value indexes one bit of _errors; every change notifies.
    _errors.set(static_cast<std::size_t>(flag), value);
    notifyListeners();
}

// Setters without an argument only clear their flag.
void EKycStepFourNotifier::setErrorGender() {
    storeError(StepFourError::errorGender, false);
}

void EKycStepFourNotifier::setReceiveCardAt(std::int64_t value) {
    _receiveCardAt = value;
    notifyListeners();
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressProvinceError() {
    storeError(StepFourError::isReceiveAtCurrentAddressProvinceError, false);
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressDistrictError() {
    storeError(StepFourError::isReceiveAtCurrentAddressDistrictError, false);
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressWardError() {
    storeError(StepFourError::isReceiveAtCurrentAddressWardError, false);
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressAddressError(bool value) {
    storeError(StepFourError::isReceiveAtCurrentAddressAddressError, value);
}

void EKycStepFourNotifier::setResidentalFourPointOneAddressError(bool value) {
    storeError(StepFourError::residentalFourPointOneAddressError, value);
}

void EKycStepFourNotifier::setCurrentFourPointOneCityError() {
    storeError(StepFourError::currentFourPointOneCityError, false);
}

void EKycStepFourNotifier::setCurrentFourPointOneDistrictError() {
    storeError(StepFourError::currentFourPointOneDistrictError, false);
}

void EKycStepFourNotifier::setCurrentFourPointOneWardError() {
    storeError(StepFourError::currentFourPointOneWardError, false);
}

void EKycStepFourNotifier::setCurrentFourPointOneAddressError(bool value) {
    storeError(StepFourError::currentFourPointOneAddressError, value);
}

void EKycStepFourNotifier::setErrorReceiveCardBrannchCode() {
    storeError(StepFourError::errorReceiveCardBrannchCode, false);
}

void EKycStepFourNotifier::setIsLoading(bool value) {
    _isLoading = value;
    notifyListeners();
}

void EKycStepFourNotifier::setUsePermantAddressAsCurrentAddress(bool value) {
    _usePermantAddressAsCurrentAddress = value;
    notifyListeners();
}

void EKycStepFourNotifier::setSelectedUsesIndex(std::int64_t value) {
    _selectedUsesIndex = value;
    notifyListeners();
}

void EKycStepFourNotifier::setShouldEnableUserNameRegisterLuma(bool value) {
    _shouldEnableUserNameRegisterLuma = value;
    notifyListeners();
}

void EKycStepFourNotifier::setOpenPrimeCard(YesNoChoice value) {
    _openPrimeCard = value;
    notifyListeners();
}

void EKycStepFourNotifier::setErrCardRegister() {
    _cardRegisterError.clear();
    notifyListeners();
}

void EKycStepFourNotifier::setOpenVirtualCard(YesNoChoice value) {
    _openVirtualCard = value;
    notifyListeners();
}

void EKycStepFourNotifier::setErrorVirtualCard() {
    _virtualCardError.clear();
    notifyListeners();
}

// Neither notifies nor checks the code. A later getDAO reads it, and answers for earlier codes are
// dropped by the comparison there.
void EKycStepFourNotifier::setDaoNumber(const QString& value) {
    _daoNumber = value;
}

}  // namespace onboarding
