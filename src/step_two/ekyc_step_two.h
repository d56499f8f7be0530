// Step two of the account-opening flow, route "/step_two": the phone number as the account
// number, or a preferred number found by its ending digits within a length range, with the
// results as length tabs over a table of candidates.
#pragma once

#include <QWidget>

#include "app/change_subscription.h"

class QVBoxLayout;

namespace onboarding {

class EKycAccountList;
class EKycButtonAction;
class EKycEditText;
class EKycStepTwoNotifier;
class EKycStepTwoSelectButtons;

class EKycStepTwo : public QWidget {
    Q_OBJECT

public:
    explicit EKycStepTwo(QWidget* parent = nullptr);

    EKycEditText* tailField() const { return _tailField; }
    EKycButtonAction* mainButton() const { return _mainButton; }
    EKycStepTwoSelectButtons* lengthTabs() const { return _tabs; }
    EKycAccountList* accountList() const { return _table; }

    // Every change of the tail field: stores it and moves the range to the typed length.
    void onTailNumberChanged(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shown again after a later step: the model was cleared meanwhile, without a notification.
    void showEvent(QShowEvent* event) override;

private:
    // Every notification of the model re-creates the parts that show its values; the tail
    // field stays, so typing in it is never disturbed.
    void build();
    // The step header's back arrow, also the system back action on this screen.
    void onBackPressed();
    QWidget* rangeSection();
    QWidget* giveUpLink();

    EKycStepTwoNotifier& _model;
    QVBoxLayout* _column = nullptr;
    QWidget* _phoneChoice = nullptr;
    QWidget* _phoneField = nullptr;
    QWidget* _tailChoice = nullptr;
    EKycEditText* _tailField = nullptr;
    QWidget* _range = nullptr;
    EKycButtonAction* _mainButton = nullptr;
    EKycStepTwoSelectButtons* _tabs = nullptr;
    EKycAccountList* _table = nullptr;
    QWidget* _giveUp = nullptr;
    bool _shownBefore = false;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
