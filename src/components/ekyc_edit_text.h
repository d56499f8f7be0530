// The labelled text fields of the forms. Screens re-create them from their state model at every
// build; a field that replaces one the customer is typing in takes over its focus, caret and
// unfinished input-method composition, so typing goes on undisturbed.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>

#include "components/ekyc_keyboard_type.h"

class QLabel;
class QVBoxLayout;

namespace onboarding {

// The input box itself. It shows its hint whole on one line, drawn smaller where the box is too
// narrow for it, where QLineEdit would cut its placeholder short; and it remembers an unfinished
// composition of the input method, which QLineEdit keeps to itself.
class EKycLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit EKycLineEdit(QWidget* parent = nullptr);

    QString preedit() const { return _preedit; }

    // What the empty box shows, in place of QLineEdit's placeholder, which stays empty.
    QString hintText() const { return _hint; }
    void setHintText(const QString& hint);
    // Where the hint is drawn (where the box draws its text) and in what font: the box's own,
    // made as much smaller as the whole hint needs to fit across, down to a floor
    // (components/fitting_text_size.h).
    QRect hintArea() const;
    QFont hintFont() const;

signals:
    void focusLost();

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString _preedit;
    QString _hint;
};

// What the two fields share: the title, the input box with its outline, the error line and
// the line beneath it, and the hand-over from the field that this one replaces.
class EKycTextField : public QWidget {
    Q_OBJECT

public:
    EKycLineEdit* input() const { return _input; }
    QLabel* errorLine() const { return _error; }
    QLabel* bottomLine() const { return _bottom; }
    QLabel* titleLine() const { return _title; }

    // Stops every call to the screen's actions: the field is being replaced.
    void detach();
    // Takes over what the customer was doing in the field that this one replaces, and
    // detaches that one.
    void takeOverFrom(EKycTextField* previous);

protected:
    EKycTextField(const QString& title, const QString& hintText, const QString& text, int maxLength,
                  EKycKeyboardType keyboard, QWidget* parent);

    void showError(const QString& error);
    bool isDetached() const { return _detached; }
    virtual void textEdited(const QString& text) = 0;
    virtual void focusLost() = 0;

private:
    EKycLineEdit* _input;
    QLabel* _title = nullptr;
    QLabel* _error;
    QLabel* _bottom;
    QString _reported;
    bool _detached = false;
};

class EKycEditText : public EKycTextField {
    Q_OBJECT

public:
    struct Options {
        std::optional<QString> title;
        std::optional<QString> hintText;
        std::optional<QString> errorText;
        std::optional<QString> subTitle;
        int maxLength = 200;
        bool enabled = true;
        std::optional<EKycKeyboardType> currentTextInputType;
        std::function<void(const QString&)> callback;
        std::function<void()> onEditTextLostFocus;
    };

    EKycEditText(const QString& text, Options options, QWidget* parent = nullptr);

    QString errorInForce() const { return _errorInForce; }

protected:
    void textEdited(const QString& text) override;
    void focusLost() override;

private:
    void refresh();

    Options _options;
    QString _errorInForce;
};

}  // namespace onboarding
