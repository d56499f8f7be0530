// Screen 4.2 of the account-opening flow, route "/step_four_point_two": the account number and
// its fee, the digital-banking user name and e-mail, the debit card with its product and the
// virtual card, where the card is delivered or which branch suits the customer, and a referrer.
// Every value lives in the step-four model; the screen shows it, writes what the customer
// enters into the model's 4.2 request, and "Tiếp tục" hands over to the model's submission.
#pragma once

#include <QWidget>
#include <memory>

#include "app/change_subscription.h"

class QLabel;
class QVBoxLayout;

namespace onboarding {

class Debouncer;
class DetailOrvaneLuma;
class EKycButtonAction;
class EKycCheckedButtons;
class EKycChooseAddress;
class EKycChooseBranch;
class EKycDetailButton;
class EKycEditText;
class EKycMultipleCards;
class EKycOpenVirtualCard;
class EKycSingleCard;
class EKycStepFourLoadFailure;
class EKycStepFourNotifier;
class FourPointTwoRequestModel;

class EKycStepFourPointTwo : public QWidget {
    Q_OBJECT

public:
    explicit EKycStepFourPointTwo(QWidget* parent = nullptr);
    ~EKycStepFourPointTwo() override;

    // The fee as the screen shows it: "Miễn phí" for none, else whole units grouped by
    // thousands with blanks and the currency after; a text that is no decimal number is shown
    // as the service sent it.
    static QString feeText(const QString& onlineFeeAmount, const QString& feeCurrency);

    EKycEditText* userNameField() const { return _userName; }
    EKycEditText* emailField() const { return _email; }
    EKycEditText* referrerField() const { return _referrer; }
    EKycCheckedButtons* debitCardRow() const { return _primeCard; }
    EKycCheckedButtons* deliveryRow() const { return _deliveryRow; }
    EKycMultipleCards* cardChooser() const;
    EKycSingleCard* singleCard() const;
    EKycOpenVirtualCard* virtualCard() const { return _virtualCard; }
    EKycChooseAddress* deliveryAddress() const { return _deliveryAddress; }
    EKycChooseBranch* branchChooser() const { return _branch; }
    EKycDetailButton* detailButton() const { return _detailButton; }
    DetailOrvaneLuma* detailPanel() const;
    EKycButtonAction* submitButton() const { return _submit; }
    EKycStepFourLoadFailure* loadFailure() const { return _failure; }
    // The card place's message and retry when the catalogue failed or came back empty.
    EKycStepFourLoadFailure* cardsFailure() const;
    QWidget* backIcon() const { return _backIcon; }
    // The account-number row and the fee row as shown.
    QString accountNumberText() const;
    QString feeRowText() const;

    void back();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFrame();
    void addAccountPlaces(QWidget* content);
    void addCardPlaces(QWidget* content);
    void build();
    void buildTextFields(const FourPointTwoRequestModel* request);
    void buildCardChoice();
    void buildReferrerAndSubmit(bool loaded);
    QWidget* accountRows(bool loaded);
    QWidget* cardsSection();
    void buildDelivery(bool loaded);
    QWidget* deliverySection(bool loaded);
    void updateChoosers(bool loaded);
    EKycEditText* textField(EKycEditText* previous, const QString& text, const QString& hint,
                            int maxLength, bool enabled, const QString& error,
                            std::function<void(const QString&)> changed,
                            std::function<void()> lostFocus);
    void retryLoad();

    EKycStepFourNotifier& _model;
    QString _baseUrl;
    std::unique_ptr<Debouncer> _debouncer;
    bool _isShowDetail = false;

    QVBoxLayout* _column = nullptr;
    QWidget* _backIcon = nullptr;
    EKycStepFourLoadFailure* _failure = nullptr;
    QWidget* _accountRows = nullptr;
    EKycDetailButton* _detailButton = nullptr;
    QWidget* _detail = nullptr;
    EKycEditText* _userName = nullptr;
    EKycEditText* _email = nullptr;
    EKycCheckedButtons* _primeCard = nullptr;
    QWidget* _primeCardError = nullptr;
    QWidget* _nameInCard = nullptr;
    QWidget* _cards = nullptr;
    QWidget* _virtualSlot = nullptr;
    EKycOpenVirtualCard* _virtualCard = nullptr;
    QWidget* _delivery = nullptr;
    int _deliveryKey = -100;
    EKycCheckedButtons* _deliveryRow = nullptr;
    QWidget* _deliveryRowSlot = nullptr;
    EKycChooseAddress* _deliveryAddress = nullptr;
    EKycChooseBranch* _branch = nullptr;
    EKycEditText* _referrer = nullptr;
    QWidget* _referrerLine = nullptr;
    EKycButtonAction* _submit = nullptr;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
