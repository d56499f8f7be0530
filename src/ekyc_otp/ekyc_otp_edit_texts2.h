// The six-box entry of a one-time password: six boxes that show the code as the state model
// holds it, under an invisible input field that takes the typing, pasting and focus.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <vector>

#include "app/change_subscription.h"

namespace onboarding {

class EKycOTPNotifier;

// One box: the character of the code at its index, or nothing.
class EKycOTPEditText2 : public QWidget {
    Q_OBJECT

public:
    EKycOTPEditText2(int index, QWidget* parent = nullptr);

    void setOtp(const QString& otp);
    QString shownCharacter() const;

    QSize sizeHint() const override { return {45, 48}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int _index;
    QString _otp;
};

// The field that takes the input: it draws nothing, neither text nor caret.
class EKycOTPHiddenField : public QLineEdit {
    Q_OBJECT

public:
    explicit EKycOTPHiddenField(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
};

class EKycOTPEditTexts2 : public QWidget {
    Q_OBJECT

public:
    explicit EKycOTPEditTexts2(QWidget* parent = nullptr);

    QLineEdit* input() const { return _input; }
    const std::vector<EKycOTPEditText2*>& boxes() const { return _boxes; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void followModel();

    EKycOTPNotifier& _model;
    EKycOTPHiddenField* _input;
    std::vector<EKycOTPEditText2*> _boxes;
    bool _focusRequested = false;
    // Last, so that it ends first: no model notice reaches this widget as it goes.
    ChangeSubscription _subscription;
};

}  // namespace onboarding
