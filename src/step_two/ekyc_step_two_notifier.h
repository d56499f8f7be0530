// The state model of step two, the choice of the account number: the phone number itself, or a
// preferred number found by its ending digits within a length range. It runs the step's three
// requests (the choice or the search, the hold of a found number, the give-up of the preferred
// number) and, after any of them succeeds, hands over to the resume routing.
//
// One request at a time: while any of the three is in flight the others are ignored, so two
// quick taps send one request and the step navigates at most once.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <vector>

#include "app/change_notifier.h"
#include "components/ekyc_drop_down_button.h"
#include "step_two/account_list/ekyc_account_list_model.h"
#include "step_two/select_buttons/ekyc_step_two_select_button_model.h"

namespace onboarding {

class SearchSpecialAccountResponseModel;

class EKycStepTwoNotifier : public ChangeNotifier {
    Q_OBJECT
public:
    static inline const QString kPhoneNumberType =
        QStringLiteral("SPECIAL_NUMBER_TYPE_PHONE_NUMBER");
    static inline const QString kTailNumberType = QStringLiteral("SPECIAL_NUMBER_TYPE_TAIL_NUMBER");

    explicit EKycStepTwoNotifier(QObject* parent = nullptr);

    // The view in which the successful requests navigate; set by the screen when it is made.
    // A screen that has gone leaves it empty, and then nothing navigates. The service clients
    // drop the answers of a screen that has gone, so its requests count as ended then.
    void setBuildContext(QWidget* context);
    QWidget* buildContext() const { return _buildContext; }

    // The service's progress code of the application, set by step one and by the first
    // one-time-password answer; the step's own operations leave it alone.
    const QString& lastStep() const { return _lastStep; }
    void setLastStep(const QString& lastStep);

    const QString& specialNumberType() const { return _specialNumberType; }
    void setSpecialNumberType(const QString& type);
    bool isPhoneNumberType() const { return _specialNumberType == kPhoneNumberType; }

    const QString& tailNumber() const { return _tailNumber; }
    void setTailNumber(const QString& tailNumber) { _tailNumber = tailNumber; }

    bool isLoading() const { return _isLoading; }
    void setIsLoading(bool loading);

    const std::vector<EKycDropDownButtonModel>& tailNumberTypes() const { return _tailNumberTypes; }
    void initTailNumberTypeDropDownButtonList();
    int selectedTailNumberTypeIndex() const { return _selectedTailNumberTypeIndex; }
    void setSelectedTailNumberType(int index);

    const std::vector<EKycAccountListModel>& accountListModels() const {
        return _accountListModels;
    }

    bool isLoadingUnselectedAccount() const { return _isLoadingUnselectedAccount; }
    void setIsLoadingUnselectedAccount(bool loading);

    int selectedEKycStepTwoSelectButtonIndex() const {
        return _selectedEKycStepTwoSelectButtonIndex;
    }
    void setSelectedEKycStepTwoSelectButtonIndex(int id);
    const std::vector<EKycStepTwoSelectButtonModel>& selectButtonModels() const {
        return _selectButtonModels;
    }

    const QString& selectingAccountNumber() const { return _selectingAccountNumber; }
    void setSelectingAccountNumber(const QString& accountNumber);

    // Whether one of the step's requests is waiting for its answer.
    bool isRequestInFlight() const {
        return _isLoading || _isLoadingUnselectedAccount || !_selectingAccountNumber.isEmpty();
    }

    // The length of the selected tab; 0 without tabs or for a tab whose value is no integer.
    int getCurrentSelectedAccountLength() const;
    void clearSearchWhenSelectPhoneNumber();
    // Empties the step's choice without a notification; keeps `lastStep`.
    void clearData();

    void searchSpecialAccount(QWidget* context);
    void selectSpecialAccount(QWidget* context, const EKycAccountListModel& candidate);
    void uselectedSpecialAccount(QWidget* context);
    // After a completed choice: clears the model and pushes the route of `lastStep` (step
    // three at the least); a code that leads nowhere leaves the customer on step two.
    void navigateStep(QWidget* context);

    // Whether the online fee of a held number counts as paid: anything but a number equal to 0.
    static bool isPaidFee(const QString& fee);

private:
    // The range sent with a search: the chosen one, the first when the choice names none.
    QString selectedRangeValue() const;
    void takeSearchResults(const SearchSpecialAccountResponseModel& answer);
    // Navigates only while the screen that made the request is still there.
    void navigateIfScreenRemains();

    QPointer<QWidget> _buildContext;
    QString _lastStep;
    QString _specialNumberType = kPhoneNumberType;
    QString _tailNumber;
    bool _isLoading = false;
    std::vector<EKycDropDownButtonModel> _tailNumberTypes;
    int _selectedTailNumberTypeIndex = 0;
    std::vector<EKycAccountListModel> _accountListModels;
    bool _isLoadingUnselectedAccount = false;
    int _selectedEKycStepTwoSelectButtonIndex = 0;
    std::vector<EKycStepTwoSelectButtonModel> _selectButtonModels;
    QString _selectingAccountNumber;
};

}  // namespace onboarding
