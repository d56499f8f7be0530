// The virtual-card question and the card's security question with its answer. Unlike the other
// step-four components it reads and writes the step-four model and its services request itself.
// The answer is a secret: it is masked, with a control that shows it while the customer wants.
#pragma once

#include <QWidget>

#include "app/change_subscription.h"

class QAction;
class QVBoxLayout;

namespace onboarding {

class EKycCheckedButtons;
class EKycDropDownButton;
class EKycEditText;
class EKycStepFourNotifier;

class EKycOpenVirtualCard : public QWidget {
    Q_OBJECT

public:
    // The block listens to the model and rebuilds itself; its owner keeps it in place while
    // the card choice shows it, so the customer's show-answer choice lasts as long.
    explicit EKycOpenVirtualCard(QWidget* parent = nullptr);

    int selectedQuestionIndex() const { return _selectedQuestionIndex; }
    EKycCheckedButtons* virtualCardRow() const { return _row; }
    EKycDropDownButton* questionDropDown() const { return _questions; }
    // Null until the services data is loaded.
    EKycEditText* answerField() const { return _answer; }
    QAction* showAnswerControl() const { return _showAnswer; }

private:
    void build();
    void addVirtualCardRow(QVBoxLayout* body);
    void addQuestion(QVBoxLayout* body);
    void addAnswer(QVBoxLayout* body);

    EKycStepFourNotifier& _model;
    int _selectedQuestionIndex = 0;
    bool _answerShown = false;
    QWidget* _body = nullptr;
    EKycCheckedButtons* _row = nullptr;
    EKycDropDownButton* _questions = nullptr;
    EKycEditText* _answer = nullptr;
    QAction* _showAnswer = nullptr;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
