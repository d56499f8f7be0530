#include "step_four/ekyc_step_four_notifier.h"

#include <QRegularExpression>

#include "apis/step_four_api.h"
#include "app/navigator.h"
#include "app/state_models.h"
#include "components/ekyc_alert_dialog.h"
#include "helpers/app_config.h"
#include "helpers/event_helper.h"
#include "helpers/mounted.h"
#include "helpers/navigator_helper.h"
#include "helpers/toast_helper.h"
#include "step_four/ekyc_step_four_confirm.h"
#include "step_one/ekyc_step_one_notifier.h"
#include "utils/user_characters.h"

namespace onboarding {
namespace {

const QString kSuccessStatus = QStringLiteral("SUCCESS");

const QString kEmailEmpty = QStringLiteral("Vui lòng nhập địa chỉ email");
const QString kEmailInvalid = QStringLiteral("Địa chỉ email không hợp lệ");
const QString kUserNameEmpty = QStringLiteral("Vui lòng nhập tên đăng nhập");
const QString kUserNameInvalid =
    QStringLiteral("Vui lòng nhập đúng định dạng và từ 6 đến 50 ký tự");
const QString kCardUndecided = QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ hoặc không");
const QString kVirtualCardUndecided =
    QStringLiteral("Quý khách vui lòng lựa chọn mở thẻ phi vật lý (Thẻ ảo) hoặc không");
const QString kAnswerEmpty = QStringLiteral("Vui lòng nhập câu trả lời");
const QString kFourPointTwoInvalid = QStringLiteral("Vui lòng kiểm tra lại thông tin đã nhập");
const QString kFourPointOneInvalid = QStringLiteral("Vui lòng nhập đầy đủ thông tin");
const QString kChooseCard = QStringLiteral("Vui lòng chọn một loại thẻ");

// Referrer names that the service uses for "no real referrer"; a completion with one of them
// does not count as referred.
const QStringList& notReferrerNames() {
    static const QStringList names{
        QStringLiteral("Mã DAO không chính xác"),
        QStringLiteral("Mã giới thiệu không được ghi nhận trên kênh eKYC"),
        QStringLiteral("Mã giới thiệu không hợp lệ, vui lòng kiểm tra lại."),
    };
    return names;
}

const QStringList& lockedNetworkNames() {
    static const QStringList names{QStringLiteral("Accesstrade"), QStringLiteral("RIO"),
                                   QStringLiteral("Main_Dinos")};
    return names;
}

// A status of "FAIL" carries no usable data: the service client has shown its message, and
// defaults decoded from a missing "data" would fill the form with nothing.
bool answered(const QString& status) {
    return status != QStringLiteral("FAIL");
}

std::int64_t choiceOf(const std::optional<bool>& flag) {
    if (!flag) {
        return -1;
    }
    return *flag ? 0 : 1;
}

bool hasCard(const QList<EKycCard>& cards, const QString& cardType) {
    for (const EKycCard& card : cards) {
        if (card.cardType == cardType) {
            return true;
        }
    }
    return false;
}

FourPointOneRequestModel requestFromLead(const LeadInfoResponseModel41::Data& lead,
                                         const QString& uses) {
    FourPointOneRequestModel request;
    request.gender = lead.gender;
    request.isUSCitizen = false;
    request.residentialProvince = lead.residentialProvince;
    request.residentialProvinceCode = lead.residentialProvinceCode;
    request.residentialDistrict = lead.residentialDistrict;
    request.residentialDistrictCode = lead.residentialDistrictCode;
    request.residentialWard = lead.residentialWard;
    request.residentialWardCode = lead.residentialWardCode;
    request.residentialAddress = lead.residentialAddress;
    request.isUseCurAddress = lead.isUseCurAddress;
    request.currentProvince = lead.currentProvince;
    request.currentDistrict = lead.currentDistrict;
    request.currentWard = lead.currentWard;
    request.currentProvinceCode = lead.currentProvinceCode;
    request.currentDistrictCode = lead.currentDistrictCode;
    request.currentWardCode = lead.currentWardCode;
    request.currentAddress = lead.currentAddress;
    request.uses = uses;
    return request;
}

FourPointTwoRequestModel requestFromLead(const LeadInfoResponseModel::Data& lead,
                                         const QString& daoNumber, const QString& secretQuestion) {
    const bool permanent = lead.isUseCurAddress;
    FourPointTwoRequestModel request;
    request.answerQuestion = lead.answerQuestion;
    request.cardRegister = lead.cardRegister;
    request.daoCode = daoNumber;
    request.email = lead.email;
    request.emailRegisterLuma = lead.emailRegisterLuma;
    request.isReceiveAtHome = lead.isReceiveAtHome;
    request.isRegisterCard = lead.isRegisterCard;
    request.isRegisterCardVirtual = lead.isRegisterCardVirtual;
    request.receiveAtHomeDetail = permanent ? lead.residentialAddress : lead.currentAddress;
    request.receiveAtHomeDistrict = permanent ? lead.residentialDistrict : lead.currentDistrict;
    request.receiveAtHomeDistrictCode =
        permanent ? lead.residentialDistrictCode : lead.currentDistrictCode;
    request.receiveAtHomeProvince = permanent ? lead.residentialProvince : lead.currentProvince;
    request.receiveAtHomeProvinceCode =
        permanent ? lead.residentialProvinceCode : lead.currentProvinceCode;
    request.receiveAtHomeWards = permanent ? lead.residentialWard : lead.currentWard;
    request.receiveAtHomeWardsCode = permanent ? lead.residentialWardCode : lead.currentWardCode;
    request.receiveCardBranchCode = lead.receiveCardBranchCode;
    request.secretQuestion = secretQuestion;
    request.userNameRegisterLuma =
        lead.isKiraUserNamelExist ? lead.userNameRegisterLuma : lead.phone;
    request.receiveCardBranchAddress = lead.receiveCardBranchAddress;
    request.receiveCardBranchProvince = lead.receiveCardBranchProvince;
    request.receiveCardBranchProvinceCode = lead.receiveCardBranchProvinceCode;
    request.receiveCardBranchDistrict = lead.receiveCardBranchDistrict;
    request.receiveCardBranchDistrictCode = lead.receiveCardBranchDistrictCode;
    request.receiveCardBranchName = lead.receiveCardBranchName;
    return request;
}

QString accountType(const QString& accountNumber) {
    if (accountNumber.isEmpty()) {
        return QStringLiteral("esothuong");
    }
    if (accountNumber.size() == 10 && accountNumber.startsWith(QLatin1Char('0'))) {
        return QStringLiteral("phonenumber");
    }
    return QStringLiteral("vuveda");
}

// The module's navigator, on which step four opens its dialog pages.
Navigator* moduleNavigator(QWidget* context) {
    if (Navigator* primary = Navigator::primary()) {
        return primary;
    }
    return Navigator::of(context);
}

}  // namespace

const QStringList& EKycStepFourNotifier::usesValues() {
    static const QStringList values{
        QStringLiteral("OTHER"), QStringLiteral("SALARY"), QStringLiteral("NATIONAL_PAYMENT"),
        QStringLiteral("INTERNATIONAL_PAYMENT"), QStringLiteral("CASH_FLOW")};
    return values;
}

const QStringList& EKycStepFourNotifier::secretQuestionValues() {
    static const QStringList values{QStringLiteral("SQM"), QStringLiteral("SQS")};
    return values;
}

EKycStepFourNotifier::EKycStepFourNotifier(QObject* parent) : ChangeNotifier(parent) {}
EKycStepFourNotifier::~EKycStepFourNotifier() = default;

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

bool EKycStepFourNotifier::isFourPointTwoReady() const {
    return _isLoadedFourPointTwo && (_cardsLoadState == StepFourLoadState::loaded ||
                                     _cardsLoadState == StepFourLoadState::empty);
}

// --- Loads -------------------------------------------------------------------------------------

void EKycStepFourNotifier::retryFourPointOne(QWidget* context) {
    loadLeadInfo41(context);
}

void EKycStepFourNotifier::retryFourPointTwo(QWidget* context) {
    if (_fourPointTwoLoadState != StepFourLoadState::loaded) {
        loadLeadInfo42(context);
    }
    if (_cardsLoadState != StepFourLoadState::loaded &&
        _cardsLoadState != StepFourLoadState::empty) {
        getListCards(context);
    }
}

void EKycStepFourNotifier::endFourPointOneLoad(std::uint64_t run, StepFourLoadState state) {
    if (run != _fourPointOneRun) {
        return;
    }
    _fourPointOneLoadState = state;
    _isLoadedFourPointOne = state == StepFourLoadState::loaded;
    notifyListeners();
}

void EKycStepFourNotifier::endFourPointTwoLoad(std::uint64_t run, StepFourLoadState state) {
    if (run != _fourPointTwoRun) {
        return;
    }
    _fourPointTwoLoadState = state;
    _isLoadedFourPointTwo = state == StepFourLoadState::loaded;
    notifyListeners();
}

void EKycStepFourNotifier::loadLeadInfo41(QWidget* context) {
    const std::uint64_t run = ++_fourPointOneRun;
    _isLoadedFourPointOne = false;
    _fourPointOneLoadState = StepFourLoadState::loading;
    const QPointer<QWidget> screen(context);
    StepFourApi(context).getLeadInfo41(
        [this, run, screen](ApiResult<LeadInfoResponseModel41> lead) {
            if (run != _fourPointOneRun) {
                return;
            }
            if (!lead.ok() || !answered(lead.value().status)) {
                endFourPointOneLoad(run, StepFourLoadState::failed);
                return;
            }
            _leadInfoResponseModel41 = std::move(lead.value());
            const LeadInfoResponseModel41::Data& data = _leadInfoResponseModel41->data;
            const qsizetype uses = usesValues().indexOf(data.uses);
            _selectedUsesIndex = uses < 0 ? 0 : uses;
            _usePermantAddressAsCurrentAddress = data.isUseCurAddress;
            // The purpose list shows its first entry for an unknown value: the request says so too.
            _fourPointOneRequestModel = requestFromLead(data, usesValues().at(_selectedUsesIndex));
            loadProvinces(
                screen, [this, run] { return run == _fourPointOneRun; },
                [this, run](StepFourLoadState state) { endFourPointOneLoad(run, state); });
        });
}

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
    const std::uint64_t run = ++_fourPointTwoRun;
    _isLoadedFourPointTwo = false;
    _fourPointTwoLoadState = StepFourLoadState::loading;
    _isReceiveAtCurrentAddressProvinceError = false;
    _isReceiveAtCurrentAddressDistrictError = false;
    _isReceiveAtCurrentAddressWardError = false;
    const QPointer<QWidget> screen(context);
    StepFourApi(context).getLeadInfo42([this, run, screen](ApiResult<LeadInfoResponseModel> lead) {
        if (run != _fourPointTwoRun) {
            return;
        }
        if (!lead.ok() || !answered(lead.value().status)) {
            endFourPointTwoLoad(run, StepFourLoadState::failed);
            return;
        }
        _leadInfoResponseModel = std::move(lead.value());
        loadProvinces(
            screen, [this, run] { return run == _fourPointTwoRun; },
            [this, run, screen](StepFourLoadState state) {
                if (state != StepFourLoadState::failed) {
                    applyLeadInfo42(screen);
                }
                endFourPointTwoLoad(run, state);
            });
    });
}

void EKycStepFourNotifier::applyLeadInfo42(QWidget* context) {
    const LeadInfoResponseModel::Data& lead = _leadInfoResponseModel->data;
    _receiveCardAt = lead.isReceiveAtHome.value_or(true) ? 0 : 1;
    notifyListeners();
    _daoNumber = lead.daoCode == kIntroducerMarker ? lead.introducer : lead.daoCode;
    getDAO(context);
    const QString network = AppConfig::instance().adjustNetworkName().value_or(QString());
    _isDaoEditable = !lockedNetworkNames().contains(network);
    // The question list shows its first entry for an unknown value: the request says so too.
    const QString question = secretQuestionValues().contains(lead.secretQuestion)
                                 ? lead.secretQuestion
                                 : secretQuestionValues().first();
    _fourPointTwoRequestModel = requestFromLead(lead, _daoNumber, question);
    applyDefaultCard();
    setShouldEnableUserNameRegisterLuma(lead.isKiraUserNamelExist);
    _openPrimeCard = choiceOf(lead.isRegisterCard);
    _openVirtualCard = choiceOf(lead.isRegisterCardVirtual);
    validateEmail();
}

void EKycStepFourNotifier::applyDefaultCard() {
    if (!_fourPointTwoRequestModel || _cards.isEmpty()) {
        return;
    }
    // The lead's own product stands while the catalogue offers it.
    if (!hasCard(_cards, _fourPointTwoRequestModel->cardRegister)) {
        _fourPointTwoRequestModel->cardRegister = _cards.first().cardType;
    }
}

void EKycStepFourNotifier::getDAO(QWidget* context) {
    _daoError.clear();
    _daoName.clear();
    notifyListeners();
    const QString code = _daoNumber;
    // Counted as the field counts its limit: characters as the customer sees them.
    const qsizetype length = userCharacterCount(code);
    if (length < 4 || length > 6) {
        if (_fourPointTwoRequestModel) {
            _fourPointTwoRequestModel->daoCode = _daoNumber;
        }
        notifyListeners();
        return;
    }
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
        _daoError = _daoName.isEmpty() ? kDaoLookupError : QString();
        if (_fourPointTwoRequestModel) {
            _fourPointTwoRequestModel->daoCode = _daoNumber;
        }
        notifyListeners();
    });
}

void EKycStepFourNotifier::getListCards(QWidget* context) {
    const std::uint64_t run = ++_cardsRun;
    _cardsLoadState = StepFourLoadState::loading;
    StepFourApi(context).getListCards([this, run](ApiResult<CardInfoResponseModel> answer) {
        if (run != _cardsRun) {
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

void EKycStepFourNotifier::checkUsePermantAddressAsCurrentAddress() {
    const bool next = !_usePermantAddressAsCurrentAddress;
    setUsePermantAddressAsCurrentAddress(next);
    if (_fourPointOneRequestModel) {
        _fourPointOneRequestModel->isUseCurAddress = next;
    }
}

// --- Setters -----------------------------------------------------------------------------------

void EKycStepFourNotifier::setErrorGender() {
    _errorGender = false;
    notifyListeners();
}

void EKycStepFourNotifier::setReceiveCardAt(std::int64_t value) {
    _receiveCardAt = value;
    notifyListeners();
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressProvinceError() {
    _isReceiveAtCurrentAddressProvinceError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressDistrictError() {
    _isReceiveAtCurrentAddressDistrictError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressWardError() {
    _isReceiveAtCurrentAddressWardError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setIsReceiveAtCurrentAddressAddressError(bool value) {
    _isReceiveAtCurrentAddressAddressError = value;
    notifyListeners();
}

void EKycStepFourNotifier::setResidentalFourPointOneAddressError(bool value) {
    _residentalFourPointOneAddressError = value;
    notifyListeners();
}

void EKycStepFourNotifier::setCurrentFourPointOneCityError() {
    _currentFourPointOneCityError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setCurrentFourPointOneDistrictError() {
    _currentFourPointOneDistrictError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setCurrentFourPointOneWardError() {
    _currentFourPointOneWardError = false;
    notifyListeners();
}

void EKycStepFourNotifier::setCurrentFourPointOneAddressError(bool value) {
    _currentFourPointOneAddressError = value;
    notifyListeners();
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

void EKycStepFourNotifier::setOpenPrimeCard(std::int64_t value) {
    _openPrimeCard = value;
    notifyListeners();
}

void EKycStepFourNotifier::setErrCardRegister() {
    _cardRegisterError.clear();
    notifyListeners();
}

void EKycStepFourNotifier::setOpenVirtualCard(std::int64_t value) {
    _openVirtualCard = value;
    notifyListeners();
}

void EKycStepFourNotifier::setErrorVirtualCard() {
    _virtualCardError.clear();
    notifyListeners();
}

void EKycStepFourNotifier::setErrorReceiveCardBrannchCode() {
    _errorReceiveCardBrannchCode = false;
    notifyListeners();
}

void EKycStepFourNotifier::setDaoNumber(const QString& value) {
    _daoNumber = value;
}

// --- Checks ------------------------------------------------------------------------------------

bool EKycStepFourNotifier::isEmailValid(const QString& text) {
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(^[a-z0-9_.-]{5,32}@[a-z0-9]{2,}(\.[a-z0-9]{2,4}){1,2}$)")));
    return expression.match(text).hasMatch();
}

QString EKycStepFourNotifier::emailErrorFor(const QString& email) {
    if (email.isEmpty()) {
        return kEmailEmpty;
    }
    return isEmailValid(email) ? QString() : kEmailInvalid;
}

void EKycStepFourNotifier::validateEmail() {
    _emailError =
        emailErrorFor(_fourPointTwoRequestModel ? _fourPointTwoRequestModel->email : QString());
    notifyListeners();
}

bool EKycStepFourNotifier::validateUsernameLUMA() {
    static const QRegularExpression expression(
        QRegularExpression::anchoredPattern(QStringLiteral(R"(^[a-zA-Z0-9@_.-]{6,50}$)")));
    const QString name =
        _fourPointTwoRequestModel ? _fourPointTwoRequestModel->userNameRegisterLuma : QString();
    if (name.isEmpty()) {
        _userNameError = kUserNameEmpty;
    } else if (userCharacterCount(name) < 6 || !expression.match(name).hasMatch()) {
        _userNameError = kUserNameInvalid;
    } else {
        _userNameError.clear();
    }
    notifyListeners();
    return _userNameError.isEmpty();
}

bool EKycStepFourNotifier::validateFourPointOne() {
    if (!_fourPointOneRequestModel) {
        return false;
    }
    const FourPointOneRequestModel& request = *_fourPointOneRequestModel;
    bool valid = true;
    if (request.gender.isEmpty()) {
        _errorGender = true;
        notifyListeners();
        valid = false;
    }
    if (!request.isUseCurAddress &&
        (request.currentProvinceCode.isEmpty() || request.currentDistrictCode.isEmpty() ||
         request.currentWardCode.isEmpty())) {
        valid = false;
    }
    if (request.residentialProvinceCode.isEmpty() || request.residentialDistrictCode.isEmpty() ||
        request.residentialWardCode.isEmpty()) {
        valid = false;
    }
    return valid;
}

bool EKycStepFourNotifier::validateFourPointTwo(QWidget* context) {
    if (!_fourPointTwoRequestModel) {
        return false;
    }
    const FourPointTwoRequestModel& request = *_fourPointTwoRequestModel;
    bool valid = true;

    _emailError = emailErrorFor(request.email);
    valid = _emailError.isEmpty() && valid;

    // A card asked for without a product the catalogue offers cannot be issued.
    if (request.isRegisterCard == true && !hasCard(_cards, request.cardRegister)) {
        valid = false;
        openChooseCardAlert(context);
    }

    valid = validateUsernameLUMA() && valid;

    if (_openPrimeCard == -1) {
        _cardRegisterError = kCardUndecided;
        valid = false;
    }
    if (_openPrimeCard == 0) {
        if (_openVirtualCard == -1) {
            _virtualCardError = kVirtualCardUndecided;
            valid = false;
        } else {
            _cardRegisterError.clear();
        }
        if (request.answerQuestion.isEmpty()) {
            _answerError = kAnswerEmpty;
            valid = false;
        } else {
            _answerError.clear();
        }
        if (_receiveCardAt == 0) {
            const auto flag = [&valid](bool& error, const QString& value) {
                if (value.isEmpty()) {
                    error = true;
                    valid = false;
                }
            };
            flag(_isReceiveAtCurrentAddressProvinceError, request.receiveAtHomeProvinceCode);
            flag(_isReceiveAtCurrentAddressDistrictError, request.receiveAtHomeDistrictCode);
            flag(_isReceiveAtCurrentAddressWardError, request.receiveAtHomeWardsCode);
            flag(_isReceiveAtCurrentAddressAddressError, request.receiveAtHomeDetail);
        }
    }
    _errorReceiveCardBrannchCode = request.receiveCardBranchCode.isEmpty();
    valid = !_errorReceiveCardBrannchCode && valid;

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

std::uint64_t EKycStepFourNotifier::beginSubmission(QWidget* context) {
    const std::uint64_t run = ++_submitRun;
    dropWatch(_submitWatch);
    setIsLoading(true);
    _submitWatch = watchContext(context, [this, run] {
        if (run == _submitRun && _isLoading) {
            setIsLoading(false);
        }
    });
    return run;
}

bool EKycStepFourNotifier::endSubmission(std::uint64_t run) {
    if (run != _submitRun) {
        return false;
    }
    dropWatch(_submitWatch);
    setIsLoading(false);
    return true;
}

void EKycStepFourNotifier::dropWatch(QPointer<QObject>& watcher) {
    if (watcher) {
        disconnect(watcher, nullptr, this, nullptr);
        delete watcher;
    }
}

QPointer<QObject> EKycStepFourNotifier::watchContext(QWidget* context,
                                                     std::function<void()> settle) {
    if (!context) {
        return {};
    }
    auto* watcher = new QObject(context);
    connect(watcher, &QObject::destroyed, this, [settle = std::move(settle)] { settle(); });
    return watcher;
}

void EKycStepFourNotifier::submitFourPointOne(QWidget* context) {
    if (!validateFourPointOne()) {
        ToastHelper::showError(context, kFourPointOneInvalid);
        return;
    }
    const FourPointOneRequestModel& kept = *_fourPointOneRequestModel;
    const QString savedDetail = _leadInfoResponseModel41
                                    ? _leadInfoResponseModel41->data.residentialAddress
                                    : kept.residentialAddress;
    FourPointOneRequestModel request = kept;
    request.residentialAddress = savedDetail;
    if (_usePermantAddressAsCurrentAddress) {
        request.currentProvince = kept.residentialProvince;
        request.currentProvinceCode = kept.residentialProvinceCode;
        request.currentDistrict = kept.residentialDistrict;
        request.currentDistrictCode = kept.residentialDistrictCode;
        request.currentWard = kept.residentialWard;
        request.currentWardCode = kept.residentialWardCode;
        request.currentAddress = savedDetail;
    }
    const QString gender = request.gender;
    const std::uint64_t run = beginSubmission(context);
    const QPointer<QWidget> screen(context);
    StepFourApi(context).submitFourPointOne(request, [this, run, screen,
                                                      gender](ApiResult<BaseResponseModel> answer) {
        if (!endSubmission(run)) {
            return;
        }
        if (answer.ok() && answer.value().status == kSuccessStatus && isMounted(screen)) {
            EventHelper::registerEvent(
                QStringLiteral("REGISTER_eKYC_INFORMATION_CONFIRM"), QStringLiteral("gender"),
                gender == QStringLiteral("0") ? QStringLiteral("Male") : QStringLiteral("Female"));
            NavigatorHelper::pushNamed(screen, QStringLiteral("/step_four_point_two"));
        }
    });
}

void EKycStepFourNotifier::submitFourPointTwo(QWidget* context) {
    if (!validateFourPointTwo(context)) {
        return;
    }
    const FourPointTwoRequestModel& kept = *_fourPointTwoRequestModel;
    FourPointTwoRequestModel request = kept;
    request.email.clear();
    request.emailRegisterLuma = kept.email;
    request.daoCode = _daoNumber;
    const bool noCard = kept.isRegisterCard == false;
    if (noCard) {
        request.isRegisterCardVirtual = false;
        request.cardRegister.clear();
        request.answerQuestion.clear();
        request.isReceiveAtHome = false;
        request.receiveAtHomeDetail.clear();
        request.receiveAtHomeDistrict.clear();
        request.receiveAtHomeDistrictCode.clear();
        request.receiveAtHomeProvince.clear();
        request.receiveAtHomeProvinceCode.clear();
        request.receiveAtHomeWards.clear();
        request.receiveAtHomeWardsCode.clear();
    }
    const QString answer = noCard ? QStringLiteral("No") : QStringLiteral("Yes");
    EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS"), QStringLiteral("card_active"),
                               answer);
    EventHelper::registerEvent(QStringLiteral("REGISTER_eKYC_VAS_INSIDER"),
                               QStringLiteral("IDC_issue"), answer);
    const std::uint64_t run = beginSubmission(context);
    const QPointer<QWidget> screen(context);
    StepFourApi(context).submitFourPointTwo(
        request, [this, run, screen](ApiResult<BaseResponseModel> result) {
            if (!endSubmission(run)) {
                return;
            }
            if (result.ok() && result.value().status == kSuccessStatus && isMounted(screen)) {
                openTermsDialog(screen);
            }
        });
}

void EKycStepFourNotifier::openTermsDialog(QWidget* context) {
    Navigator* navigator = moduleNavigator(context);
    if (!navigator) {
        return;
    }
    // A page of its own without a route name: the route-name history does not record it.
    auto route = std::make_unique<Route>(
        RouteSettings{}, [](QWidget* parent) { return new EKycStepFourConfirm(parent); });
    navigator->push(std::move(route));
}

void EKycStepFourNotifier::registerOTPFinalStep(QWidget* context) {
    const std::uint64_t run = ++_confirmRun;
    _isConfirmLoading = true;
    notifyListeners();
    dropWatch(_confirmWatch);
    _confirmWatch = watchContext(context, [this, run] {
        if (run == _confirmRun && _isConfirmLoading) {
            _isConfirmLoading = false;
            notifyListeners();
        }
    });
    const QPointer<QWidget> dialog(context);
    StepFourApi(context).registerOTPFinalStep(context, [this, run, dialog](
                                                           ApiResult<StepOneResponseModel> answer) {
        if (run != _confirmRun) {
            return;
        }
        _isConfirmLoading = false;
        dropWatch(_confirmWatch);
        if (answer.ok() && answer.value().status == kSuccessStatus && isMounted(dialog)) {
            StateModels::of<EKycStepOneNotifier>().setSessionToConfirmed(
                answer.value().data.sessionToConfirmed);
            NavigatorHelper::pushNamed(
                dialog, QStringLiteral("/otp_step_four"),
                QVariant(QVariantMap{{QStringLiteral("errorCode"), QStringLiteral("LEAD-01")}}));
        }
        notifyListeners();
    });
}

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
            {QStringLiteral("account_type"), accountType(accountNumber)},
            {QStringLiteral("transactionid"), transactionId},
        };
        EventHelper::registerEvents(QStringLiteral("REGISTER_eKYC_SUCCESS_ALL"), pairs);
        const QString name = _daoName.trimmed();
        if (!_daoNumber.isEmpty() && !name.isEmpty() && !notReferrerNames().contains(name)) {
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
