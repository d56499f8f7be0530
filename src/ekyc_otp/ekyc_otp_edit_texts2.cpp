#include "ekyc_otp/ekyc_otp_edit_texts2.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <algorithm>

#include "app/state_models.h"
#include "components/ekyc_style.h"
#include "components/keyboard_kind_filter.h"
#include "ekyc_otp/ekyc_otp_notifier.h"

namespace onboarding {
namespace {

constexpr int kBoxes = 6;
constexpr int kBoxWidth = 45;
constexpr int kBoxHeight = 48;
constexpr int kBoxGap = 8;
constexpr int kEntryHeight = 50;
const QColor kBoxFill{0xE7, 0xE6, 0xE6};

}  // namespace

EKycOTPEditText2::EKycOTPEditText2(int index, QWidget* parent) : QWidget(parent), _index(index) {
    setFixedSize(kBoxWidth, kBoxHeight);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EKycOTPEditText2::setOtp(const QString& otp) {
    if (otp != _otp) {
        _otp = otp;
        update();
    }
}

QString EKycOTPEditText2::shownCharacter() const {
    return _otp.size() > _index ? QString(_otp.at(_index)) : QString();
}

void EKycOTPEditText2::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(box, kBoxFill);
    painter.setPen(ekyc_style::darkText);
    painter.setFont(ekyc_style::medium(20, QFont::DemiBold));
    painter.drawText(rect(), Qt::AlignCenter, shownCharacter());
}

EKycOTPHiddenField::EKycOTPHiddenField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setMaxLength(kBoxes);
    setInputMethodHints(Qt::ImhDigitsOnly);
    KeyboardKindFilter::install(this, EKycKeyboardType::number);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(QStringLiteral("background:transparent;border:none;color:transparent;"));
}

void EKycOTPHiddenField::paintEvent(QPaintEvent*) {
    // Invisible: the boxes below show the code.
}

void EKycOTPHiddenField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // However the field was focused, the caret goes after the last character.
    deselect();
    setCursorPosition(static_cast<int>(text().size()));
}

EKycOTPEditTexts2::EKycOTPEditTexts2(QWidget* parent)
    : QWidget(parent), _model(StateModels::of<EKycOTPNotifier>()) {
    setFixedHeight(kEntryHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (int i = 0; i < kBoxes; ++i) {
        _boxes.push_back(new EKycOTPEditText2(i, this));
    }
    _input = new EKycOTPHiddenField(this);
    _input->setObjectName(QStringLiteral("ekyc_otp_input"));
    _input->raise();
    connect(_input, &QLineEdit::textEdited, this,
            [this](const QString& text) { _model.setOtp(text); });
    _subscription.follow(_model, this, &EKycOTPEditTexts2::followModel);
    followModel();
}

void EKycOTPEditTexts2::followModel() {
    const QString otp = _model.otp();
    for (EKycOTPEditText2* box : _boxes) {
        box->setOtp(otp);
    }
    // When the model empties the code (a rejected or spent password) the field empties too, so
    // that a new code can be typed in full.
    if (otp.isEmpty() && !_input->text().isEmpty()) {
        _input->clear();
    }
}

void EKycOTPEditTexts2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_focusRequested) {
        _focusRequested = true;
        _input->setFocus(Qt::OtherFocusReason);
    }
}

void EKycOTPEditTexts2::resizeEvent(QResizeEvent*) {
    // On a phone narrower than the six boxes with their gaps the boxes give up width, so that
    // the first and the last stay whole on the screen.
    const int boxWidth =
        std::clamp((width() - (kBoxes - 1) * kBoxGap) / kBoxes, kBoxHeight / 2, kBoxWidth);
    const int rowWidth = kBoxes * boxWidth + (kBoxes - 1) * kBoxGap;
    const int left = (width() - rowWidth) / 2;
    const int top = (height() - kBoxHeight) / 2;
    for (int i = 0; i < kBoxes; ++i) {
        EKycOTPEditText2* box = _boxes[static_cast<std::size_t>(i)];
        box->setFixedSize(boxWidth, kBoxHeight);
        box->move(left + i * (boxWidth + kBoxGap), top);
    }
    _input->setGeometry(rect());
}

}  // namespace onboarding
