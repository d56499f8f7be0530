// The terms dialog of step four, opened by the services screen once the service has accepted
// them: the customer confirms the declarations and the terms, can read the three terms documents
// in the system browser and the contract on its own page, and asks for the final one-time
// password.
//
// It is a full-screen page without a route name: the route-name history never records it, and
// "Hủy" closes it without touching that history.
#pragma once

#include <QWidget>

#include "app/change_subscription.h"

class QLabel;
class QVBoxLayout;

namespace onboarding {

class EKycButtonAction;
class EKycButtonActionNoBg;
class EKycStepFourNotifier;

class EKycStepFourConfirm : public QWidget {
    Q_OBJECT
public:
    // The link targets of the flowing texts.
    static inline const QString kPaymentAccountLink = QStringLiteral("terms:payment-account");
    static inline const QString kDebitCardLink = QStringLiteral("terms:debit-card");
    static inline const QString kElectronicBankingLink = QStringLiteral("terms:electronic-banking");
    static inline const QString kContractLink = QStringLiteral("contract");

    explicit EKycStepFourConfirm(QWidget* parent = nullptr);

    // Pushes the dialog on the module's navigator (that of `context` when the module has none of
    // its own), without a route name.
    static void open(QWidget* context);

    QLabel* termsText() const { return _termsText; }
    QLabel* contractText() const { return _contractText; }
    EKycButtonAction* confirmButton() const { return _confirm; }
    EKycButtonActionNoBg* cancelButton() const { return _cancel; }

    // What a tap on a link does, by its target.
    void activateLink(const QString& link);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildConfirmButton();
    void confirm();
    void cancel();
    // A terms document in the system browser, or the toast when nothing here opens it.
    void openUrl(const QString& address);

    EKycStepFourNotifier& _model;
    QWidget* _card;
    QVBoxLayout* _cardColumn;
    QLabel* _termsText;
    QLabel* _contractText;
    EKycButtonAction* _confirm = nullptr;
    EKycButtonActionNoBg* _cancel;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
