// The state model of step four: additional information (form 4.1) and services (form 4.2).
//
// One instance for the whole run. It holds the saved lead records of both forms, the two
// province trees, the card catalogue, the two requests that the forms fill in and the
// submissions send, the customer's choices, the error texts and flags, the referrer and the
// loading flags. Screens read its getters, write what the customer types straight into the two
// requests (such writes notify nobody) and call its setters and operations; every setter but
// `setDaoNumber` notifies through the one `changed` signal.
//
// A load replaces the lead record, the trees and the request of its form in place: the getters
// always hand out the model's own current objects, so a screen reads them again when it needs
// them and never keeps a copy or an element reference across a `changed`.
//
// Every operation that calls the service takes the calling view as its context. An answer that
// arrives after that view has gone (or left the navigator) is dropped by the service client:
// it navigates nothing, and the loading flag that the operation set is cleared anyway.
//
// The model opens no screen of its own: when the service accepts form 4.2 it says so with
// `fourPointTwoAccepted`, and the services screen that sent the form opens the terms dialog.
// Its pure rules (the requests, the checks) are in step_four_rules.h.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>

#include "apis/models/request/four_point_one_request_model.h"
#include "apis/models/request/four_point_two_request_model.h"
#include "apis/models/response/card_info_response_model.h"
#include "apis/models/response/lead_info_response_model.h"
#include "apis/models/response/lead_info_response_model41.h"
#include "apis/models/response/province_response_model.h"
#include "app/change_notifier.h"
#include "app/latest_request.h"
#include "step_four/yes_no_choice.h"

namespace onboarding {

// Where a load of form 4.1, of form 4.2 or of the card catalogue stands.
enum class StepFourLoadState {
    notStarted,  // never asked for
    loading,     // running
    loaded,      // arrived with something to fill the form with
    empty,       // answered, but a list the form needs is empty (no province, no card)
    failed,      // no usable answer: transport, time-out, status, decoding, or "FAIL"
};

// A load that ended without data to fill its place: the screen offers a retry instead.
inline bool endedWithoutData(StepFourLoadState state) {
    return state == StepFourLoadState::failed || state == StepFourLoadState::empty;
}

// The yes/no error flags of both forms, under the names the forms read them by: each marks a
// field that the customer still has to fill.
enum class StepFourError {
    errorGender,                             // form 4.1: no gender chosen
    isReceiveAtCurrentAddressProvinceError,  // form 4.2's delivery address: no province
    isReceiveAtCurrentAddressDistrictError,  // ... no district
    isReceiveAtCurrentAddressWardError,      // ... no ward
    isReceiveAtCurrentAddressAddressError,   // ... no detail
    residentalFourPointOneAddressError,      // form 4.1: the permanent detail is empty
    currentFourPointOneCityError,            // form 4.1's current address: province
    currentFourPointOneDistrictError,        // ... district
    currentFourPointOneWardError,            // ... ward
    currentFourPointOneAddressError,         // ... the detail is empty
    errorReceiveCardBrannchCode,             // form 4.2: no branch chosen
};
inline constexpr std::size_t kStepFourErrorCount = 11;

class EKycStepFourNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    // The saved purposes in the order of form 4.1's list: the position is `selectedUsesIndex`.
    static const QStringList& usesValues();
    // The security questions in the order of form 4.2's list; the first one is the default.
    static const QStringList& secretQuestionValues();

    static inline const QString kIntroducerMarker = QStringLiteral("19655");
    static inline const QString kDaoLookupError = QStringLiteral("Mã DAO Không chính xác");
    // A lookup that got no answer says nothing about the code, which may be right.
    static inline const QString kDaoLookupFailed =
        QStringLiteral("Chưa kiểm tra được mã DAO, vui lòng thử lại");

    explicit EKycStepFourNotifier(QObject* parent = nullptr);
    ~EKycStepFourNotifier() override;

    // --- Fields -------------------------------------------------------------------------------
    bool hasError(StepFourError flag) const { return _errors.test(static_cast<std::size_t>(flag)); }
    std::int64_t receiveCardAt() const { return _receiveCardAt; }  // 0 current address, 1 branch
    // A submission of form 4.1 or 4.2 is running.
    bool isLoading() const { return _isLoading; }
    bool usePermantAddressAsCurrentAddress() const { return _usePermantAddressAsCurrentAddress; }
    std::int64_t selectedUsesIndex() const { return _selectedUsesIndex; }

    // The two kept requests, edited in place by the screens; null until the first load of
    // their form has built them. A reload assigns a new request into the same object.
    FourPointOneRequestModel* fourPointOneRequestModel();
    FourPointTwoRequestModel* fourPointTwoRequestModel();

    bool isLoadedFourPointTwo() const { return _isLoadedFourPointTwo; }
    bool isLoadedFourPointOne() const { return _isLoadedFourPointOne; }

    // The saved leads, null until loaded. Form 4.1 keeps the typed permanent-address detail in
    // its lead's permanent address, so that one is writable too.
    LeadInfoResponseModel* leadInfoResponseModel();
    LeadInfoResponseModel41* leadInfoResponseModel41();
    // The province trees without and with branches; empty until loaded.
    const QList<ProvinceInfos>& provinceInfos() const { return _provinceInfos; }
    const QList<ProvinceInfos>& provinceInfosHasBrannch() const { return _provinceInfosHasBrannch; }

    bool shouldEnableUserNameRegisterLuma() const { return _shouldEnableUserNameRegisterLuma; }
    const QString& emailError() const { return _emailError; }
    const QString& userNameError() const { return _userNameError; }
    const QString& cardRegisterError() const { return _cardRegisterError; }
    YesNoChoice openVirtualCard() const { return _openVirtualCard; }
    const QString& virtualCardError() const { return _virtualCardError; }
    const QString& answerError() const { return _answerError; }
    YesNoChoice openPrimeCard() const { return _openPrimeCard; }  // a debit card is wanted
    const QList<EKycCard>& cards() const { return _cards; }
    const QString& daoName() const { return _daoName; }
    const QString& daoNumber() const { return _daoNumber; }
    bool isDaoEditable() const { return _isDaoEditable; }
    const QString& daoError() const { return _daoError; }
    // The final one-time-password request of the terms dialog is running.
    bool isConfirmLoading() const { return _isConfirmLoading; }

    // --- Load states and retry ---------------------------------------------------------------
    StepFourLoadState fourPointOneLoadState() const { return _fourPointOneLoadState; }
    StepFourLoadState fourPointTwoLoadState() const { return _fourPointTwoLoadState; }
    StepFourLoadState cardsLoadState() const { return _cardsLoadState; }
    // Form 4.2 can be shown: its data and the card catalogue have both arrived (the catalogue
    // may be empty: the customer can still decline the card).
    bool isFourPointTwoReady() const;

    // Loads form 4.1 again (after a failure or an empty answer).
    void retryFourPointOne(QWidget* context);
    // Loads again what form 4.2 lacks: its data, the card catalogue, or both.
    void retryFourPointTwo(QWidget* context);

    // --- Loads ---------------------------------------------------------------------------------
    // The lead of form 4.1, then the two province trees; builds the 4.1 request.
    void loadLeadInfo41(QWidget* context);
    // The lead of form 4.2, then the two province trees; builds the 4.2 request, starts the
    // referrer lookup and checks the e-mail. Form 4.2 starts `getListCards` beside it.
    void loadLeadInfo42(QWidget* context);
    // Looks up `daoNumber` (4 to 6 characters only). An answer for a code that is no longer
    // in the field is dropped; the lookup ends with its screen.
    void getDAO(QWidget* context);
    void getListCards(QWidget* context);
    void checkUsePermantAddressAsCurrentAddress();

    // --- Setters (each notifies, except setDaoNumber) ------------------------------------------
    // Those of an error that take no argument clear it (the flag false, the text empty): the
    // customer has just mended the field. Setting an error is the checks' business.
    void setErrorGender();
    void setReceiveCardAt(std::int64_t value);
    void setIsReceiveAtCurrentAddressProvinceError();
    void setIsReceiveAtCurrentAddressDistrictError();
    void setIsReceiveAtCurrentAddressWardError();
    void setIsReceiveAtCurrentAddressAddressError(bool value);
    void setResidentalFourPointOneAddressError(bool value);
    void setCurrentFourPointOneCityError();
    void setCurrentFourPointOneDistrictError();
    void setCurrentFourPointOneWardError();
    void setCurrentFourPointOneAddressError(bool value);
    void setIsLoading(bool value);
    void setUsePermantAddressAsCurrentAddress(bool value);
    void setSelectedUsesIndex(std::int64_t value);
    void setShouldEnableUserNameRegisterLuma(bool value);
    void setOpenPrimeCard(YesNoChoice value);
    void setErrCardRegister();
    void setOpenVirtualCard(YesNoChoice value);
    void setErrorVirtualCard();
    void setErrorReceiveCardBrannchCode();
    // Called on every keystroke of the referrer field: stores, notifies nobody.
    void setDaoNumber(const QString& value);

    // --- Checks and submissions ----------------------------------------------------------------
    static bool isEmailValid(const QString& text);
    void validateEmail();
    bool validateUsernameLUMA();
    bool validateFourPointOne();
    bool validateFourPointTwo(QWidget* context);
    // Sends form 4.1; on "SUCCESS" opens "/step_four_point_two".
    void submitFourPointOne(QWidget* context);
    // Sends form 4.2; on "SUCCESS" asks the screen that sent it to open the terms dialog.
    void submitFourPointTwo(QWidget* context);
    // The terms dialog's "Xác nhận": asks for the final one-time password and, on "SUCCESS",
    // opens "/otp_step_four".
    void registerOTPFinalStep(QWidget* context);
    // The completion page's three completion events, after a fresh read of the saved lead.
    void logEventEkycSuccess(QWidget* context, const QString& accountNumber,
                             const QString& transactionId);

signals:
    // The service accepted form 4.2 sent from `screen`, which is still shown: that screen opens
    // the terms dialog. Emitted after `isLoading` has been cleared.
    void fourPointTwoAccepted(QWidget* screen);

private:
    void endFourPointOneLoad(LatestRequest::Ticket load, StepFourLoadState state);
    void endFourPointTwoLoad(LatestRequest::Ticket load, StepFourLoadState state);
    // The two province trees, one after the other, for the load that `isCurrent` still names.
    void loadProvinces(const QPointer<QWidget>& screen, std::function<bool()> isCurrent,
                       std::function<void(StepFourLoadState)> end);
    void applyLeadInfo42(QWidget* context);
    void applyDefaultCard();
    void storeError(StepFourError flag, bool value);
    void openChooseCardAlert(QWidget* context);
    // Sets `isLoading` for a new submission, cleared again when its answer arrives or, should
    // the answer be dropped, when the screen that sent it goes.
    LatestRequest::Ticket beginSubmission(QWidget* context);
    bool endSubmission(LatestRequest::Ticket submission);

    std::bitset<kStepFourErrorCount> _errors;
    std::int64_t _receiveCardAt = 0;
    bool _isLoading = false;
    bool _usePermantAddressAsCurrentAddress = true;
    std::int64_t _selectedUsesIndex = 0;
    std::optional<FourPointOneRequestModel> _fourPointOneRequestModel;
    std::optional<FourPointTwoRequestModel> _fourPointTwoRequestModel;
    bool _isLoadedFourPointTwo = false;
    bool _isLoadedFourPointOne = false;
    std::optional<LeadInfoResponseModel> _leadInfoResponseModel;
    QList<ProvinceInfos> _provinceInfos;
    std::optional<LeadInfoResponseModel41> _leadInfoResponseModel41;
    QList<ProvinceInfos> _provinceInfosHasBrannch;
    bool _shouldEnableUserNameRegisterLuma = true;
    QString _emailError;
    QString _userNameError;
    QString _cardRegisterError;
    YesNoChoice _openVirtualCard = YesNoChoice::undecided;
    QString _virtualCardError;
    QString _answerError;
    YesNoChoice _openPrimeCard = YesNoChoice::undecided;
    QList<EKycCard> _cards;
    QString _daoName;
    QString _daoNumber;
    bool _isDaoEditable = true;
    QString _daoError;
    bool _isConfirmLoading = false;

    StepFourLoadState _fourPointOneLoadState = StepFourLoadState::notStarted;
    StepFourLoadState _fourPointTwoLoadState = StepFourLoadState::notStarted;
    StepFourLoadState _cardsLoadState = StepFourLoadState::notStarted;
    // Only the newest of each kind of request counts: an answer of an older one is dropped.
    LatestRequest _fourPointOneLoad{*this};
    LatestRequest _fourPointTwoLoad{*this};
    LatestRequest _cardsLoad{*this};
    LatestRequest _submission{*this};
    LatestRequest _confirmation{*this};
};

}  // namespace onboarding
