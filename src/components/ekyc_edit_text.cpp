#include "components/ekyc_edit_text.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"
#include "components/fitting_text_size.h"
#include "components/keyboard_kind_filter.h"
#include "components/single_line_text_rule.h"
#include "components/whole_marks_label.h"
#include "components/whole_marks_text.h"

namespace onboarding {

namespace {

// A hint gives way to a narrow box down to this size: the forms' longest hint, the services
// form's e-mail hint, shows whole at it on a phone of 320.
constexpr int kSmallestHintPixelSize = 10;
// QLineEdit keeps its text this far in from its contents on either side (a margin it keeps to
// itself); the hint stands where the text will.
constexpr int kTextInset = 2;

QLabel* smallLine(const QColor& color, QWidget* parent) {
    auto* label = new WholeMarksLabel(QString(), parent);
    label->setFont(ekyc_style::medium(12));
    label->setWordWrap(true);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    label->hide();
    return label;
}

Qt::InputMethodHints hintsFor(EKycKeyboardType keyboard) {
    switch (keyboard) {
        case EKycKeyboardType::number:
            return Qt::ImhDigitsOnly;
        case EKycKeyboardType::phone:
            return Qt::ImhDialableCharactersOnly;
        case EKycKeyboardType::text:
            break;
    }
    return Qt::ImhNone;
}

QString boxStyle(const QColor& unfocusedOutline) {
    const QString fill = ekyc_style::fieldFill.name();
    return QStringLiteral(
               "QLineEdit{background:%1;border:1px solid %2;border-radius:8px;padding:12px;"
               "color:#1b1f24;}"
               "QLineEdit:focus{border:1px solid #ffffff;}")
        .arg(fill, unfocusedOutline.name());
}

}  // namespace

EKycLineEdit::EKycLineEdit(QWidget* parent) : QLineEdit(parent) {}

void EKycLineEdit::setHintText(const QString& hint) {
    _hint = hint;
    // A screen reader reads it as it read the placeholder, as the field's description.
    setAccessibleDescription(hint);
    update();
}

QRect EKycLineEdit::hintArea() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    return contents.adjusted(kTextInset, 0, -kTextInset, 0);
}

QFont EKycLineEdit::hintFont() const {
    QFont hint = font();
    hint.setPixelSize(fittingPixelSize(font(), _hint, hintArea().width(), kSmallestHintPixelSize));
    return hint;
}

void EKycLineEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    // Shown when QLineEdit would show its placeholder: while nothing is typed or being composed.
    if (_hint.isEmpty() || !text().isEmpty() || !_preedit.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(palette().placeholderText().color());
    painter.setFont(hintFont());
    drawWholeMarksText(painter, hintArea(), QStyle::visualAlignment(layoutDirection(), alignment()),
                       false, _hint);
}

void EKycLineEdit::inputMethodEvent(QInputMethodEvent* event) {
    QLineEdit::inputMethodEvent(event);
    _preedit = event->preeditString();
}

void EKycLineEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The window going to the background (or closing) keeps the field's focus on a phone; only a
    // move of the focus inside the module counts as leaving the field.
    if (event->reason() == Qt::ActiveWindowFocusReason) {
        return;
    }
    _preedit.clear();
    emit focusLost();
}

EKycTextField::EKycTextField(const QString& title, const QString& hintText, const QString& text,
                             int maxLength, EKycKeyboardType keyboard, QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!title.isEmpty()) {
        _title = new EKycMediumText(title, 14, QFont::Normal, false, Qt::AlignLeft, this);
        column->addWidget(_title);
    }
    _input = new EKycLineEdit(this);
    _input->setFont(ekyc_style::medium(14));
    _input->setHintText(hintText);
    // The limit counts characters as the customer sees them, which QLineEdit's own length
    // (UTF-16 units) does not; the rule also keeps the text whole on every change.
    _input->setValidator(new SingleLineTextRule(maxLength, _input));
    _input->setInputMethodHints(hintsFor(keyboard));
    KeyboardKindFilter::install(_input, keyboard);
    _input->setText(text);
    _reported = _input->text();
    column->addWidget(_input);
    _error = smallLine(ekyc_style::errorRed, this);
    _error->setObjectName(QStringLiteral("ekyc_field_error"));
    column->addWidget(_error);
    _bottom = smallLine(ekyc_style::normalText, this);
    _bottom->setObjectName(QStringLiteral("ekyc_field_bottom"));
    column->addWidget(_bottom);

    connect(_input, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Text put in past the limit and cut away again leaves the field as it was: no change.
        if (_detached || typed == _reported) {
            return;
        }
        _reported = typed;
        textEdited(typed);
    });
    connect(_input, &EKycLineEdit::focusLost, this, [this] {
        if (!_detached) {
            focusLost();
        }
    });
}

void EKycTextField::showError(const QString& error) {
    _error->setText(error);
    _error->setVisible(!error.isEmpty());
    _input->setStyleSheet(boxStyle(error.isEmpty() ? QColor(Qt::white) : ekyc_style::errorRed));
}

void EKycTextField::detach() {
    _detached = true;
}

void EKycTextField::takeOverFrom(EKycTextField* previous) {
    if (!previous || previous == this) {
        return;
    }
    previous->detach();
    EKycLineEdit* old = previous->input();
    if (!old->hasFocus()) {
        return;
    }
    const int caret = old->cursorPosition();
    const QString composing = old->preedit();
    if (parentWidget() && parentWidget()->isVisible()) {
        show();
    }
    _input->setFocus(Qt::OtherFocusReason);
    _input->setCursorPosition(std::min(caret, static_cast<int>(_input->text().size())));
    if (!composing.isEmpty()) {
        QInputMethodEvent resume(composing, {});
        QCoreApplication::sendEvent(_input, &resume);
    }
}

EKycEditText::EKycEditText(const QString& text, Options options, QWidget* parent)
    : EKycTextField(options.title.value_or(QString()), options.hintText.value_or(QString()), text,
                    options.maxLength,
                    options.currentTextInputType.value_or(EKycKeyboardType::text), parent),
      _options(std::move(options)),
      _errorInForce(_options.errorText.value_or(QString())) {
    input()->setEnabled(_options.enabled);
    if (!_options.enabled) {
        input()->setFocusPolicy(Qt::NoFocus);
    }
    refresh();
}

void EKycEditText::refresh() {
    showError(_errorInForce);
    const QString subTitle = _options.subTitle.value_or(QString());
    bottomLine()->setText(subTitle);
    // The error takes the help line's place.
    bottomLine()->setVisible(_errorInForce.isEmpty() && !subTitle.isEmpty());
}

void EKycEditText::textEdited(const QString& text) {
    _errorInForce.clear();
    refresh();
    if (_options.callback) {
        _options.callback(text);
    }
}

void EKycEditText::focusLost() {
    if (_options.onEditTextLostFocus) {
        _options.onEditTextLostFocus();
    }
}

}  // namespace onboarding
