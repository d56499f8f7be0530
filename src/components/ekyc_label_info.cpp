/*
 * Builds label-over-value pairs in one tight column, eight pixels apart, with the label grey and
 * the value in the caller's colour. The wrapping variant keeps its width tied to the window it
 * ends up in: each show moves its event filter to the current top-level window, and each resize of
 * that window resets the pair's fixed width.
 */
#include "components/ekyc_label_info.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "components/ekyc_style.h"
#include "components/whole_marks_label.h"

namespace onboarding {

namespace {

QLabel* pairText(const QString& text, const QColor& color, QWidget* parent) {
    auto* label = new WholeMarksLabel(text, parent);
    label->setFont(ekyc_style::medium(14));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
    return label;
}

}  // namespace

EKycLabelInfo::EKycLabelInfo(const QString& label, const QString& value, const QColor& valueColor,
                             QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    _label = pairText(label, ekyc_style::lightGrey, this);
    _value = pairText(value, valueColor, this);
    column->addWidget(_label);
    column->addWidget(_value);
    // With a Maximum horizontal policy the pair takes no more width than its text asks for.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

EKycLabelInfoCMND::EKycLabelInfoCMND(const QString& label, const QString& value,
                                     const QColor& valueColor, QWidget* parent)
    : EKycLabelInfo(label, value, valueColor, parent) {
    _label->setWordWrap(true);
    _value->setWordWrap(true);
    // As tall as the wrapped lines need at the width it is given: a fixed height would be the
    // one of some other width.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
}

void EKycLabelInfoCMND::showEvent(QShowEvent* event) {
    // A pair that is itself the window watches nothing. A move to another window moves the filter,
    // so resizes of the old window stop mattering.
    if (QWidget* top = window(); top != this && top != _screen) {
        if (_screen) {
            _screen->removeEventFilter(this);
        }
        _screen = top;
        _screen->installEventFilter(this);
    }
    followScreenWidth();
    EKycLabelInfo::showEvent(event);
}

bool EKycLabelInfoCMND::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _screen && event->type() == QEvent::Resize) {
        followScreenWidth();
    }
    return EKycLabelInfo::eventFilter(watched, event);
}

void EKycLabelInfoCMND::followScreenWidth() {
    const int screenWidth =
        _screen ? _screen->width() : QGuiApplication::primaryScreen()->size().width();
    setFixedWidth(std::max(0, screenWidth - 96));
}

}  // namespace onboarding
