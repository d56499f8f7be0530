// Screen 4.1 of the account-opening flow, route "/step_four_point_one": gender, the US-person
// question, the permanent and the current address, the purpose of the account. It keeps no
// data of its own: it shows and edits the 4.1 lead record and request that the step-four model
// holds, and "Tiếp tục" hands over to the model's submission.
#pragma once

#include <QWidget>

#include "app/change_subscription.h"

class QVBoxLayout;

namespace onboarding {

struct AddressChooserSetup;
class EKycButtonAction;
class EKycCheckedButtons;
class EKycChooseAddress;
class EKycDropDownButton;
class EKycStepFourNotifier;
class EKycStepFourLoadFailure;
class FourPointOneRequestModel;

class EKycStepFourPointOne : public QWidget {
    Q_OBJECT

public:
    explicit EKycStepFourPointOne(QWidget* parent = nullptr);

    EKycCheckedButtons* genderRow() const { return _genderRow; }
    EKycCheckedButtons* usPersonRow() const { return _usRow; }
    // Null while the data loads (the loading look stands there) or while the box is ticked.
    EKycChooseAddress* permanentChooser() const;
    EKycChooseAddress* currentChooser() const;
    QWidget* currentAddressTick() const { return _tick; }
    EKycDropDownButton* purposeDropDown() const { return _purpose; }
    EKycButtonAction* submitButton() const { return _submit; }
    // The message with a retry and the way back, shown when the data could not be loaded.
    EKycStepFourLoadFailure* loadFailure() const { return _failure; }

    void back();

private:
    void build();
    void buildOptionRows(const FourPointOneRequestModel* request);
    void buildChoosers(bool loaded);
    void showLoadingLook(QWidget*& place);
    void placeChooser(QWidget*& place, const AddressChooserSetup& setup, const QString& name);
    void buildPurposeAndSubmit(bool loaded);

    EKycStepFourNotifier& _model;
    QVBoxLayout* _column = nullptr;
    EKycStepFourLoadFailure* _failure = nullptr;
    EKycCheckedButtons* _genderRow = nullptr;
    QWidget* _genderError = nullptr;
    EKycCheckedButtons* _usRow = nullptr;
    QWidget* _permanent = nullptr;
    QWidget* _tick = nullptr;
    QWidget* _current = nullptr;
    EKycDropDownButton* _purpose = nullptr;
    EKycButtonAction* _submit = nullptr;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
