/*
 * Draws the module's form buttons as a flat rounded box. Each subclass supplies its colours
 * through look() and decides through acceptsPress() whether a click reaches the screen's callback.
 * The base paints the box, an optional outline, and then either the centred text or, when
 * showsSpinner() is true, a turning arc in its place. EKycButtonAction starts that spinner from
 * its constructor when built as loading.
 */
#include "components/ekyc_button_action.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include "components/ekyc_style.h"

namespace onboarding {

namespace {

constexpr int kPadding = 12;
constexpr qreal kRadius = 8;
constexpr int kSpinnerSize = 22;

}  // namespace

EKycButtonBase::EKycButtonBase(const QString& text, std::function<void()> onPressed,
                               QWidget* parent)
    : QAbstractButton(parent), _onPressed(std::move(onPressed)) {
    setText(text);
    setFont(ekyc_style::medium(16, QFont::Bold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button always takes the touch: a refused press simply does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (acceptsPress() && _onPressed) {
            _onPressed();
        }
    });
}

QSize EKycButtonBase::sizeHint() const {
    const QFontMetrics metrics(font());
    // The height allows for whichever is taller, the text line or the spinner, so a loading button
    // is as tall as a normal one; with a 19-pixel font line, 22 wins and the hint is 22 + 24 = 46
    // high.
    const int contentHeight = std::max(metrics.height(), kSpinnerSize);
    return {metrics.horizontalAdvance(text()) + 2 * kPadding, contentHeight + 2 * kPadding};
}

void EKycButtonBase::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Look l = look();
    // Insetting by half a pixel keeps an antialiased outline, which is stroked centred on the
    // path, inside the widget's rectangle.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(path, l.fill);
    if (l.outlineWidth > 0) {
        painter.setPen(QPen(l.outline, l.outlineWidth));
        painter.drawPath(path);
    }
    if (showsSpinner()) {
        const QRectF spinner(width() / 2.0 - kSpinnerSize / 2.0,
                             height() / 2.0 - kSpinnerSize / 2.0, kSpinnerSize, kSpinnerSize);
        painter.setPen(QPen(QColor(0x9E, 0x9E, 0x9E), 2, Qt::SolidLine, Qt::RoundCap));
        // Qt measures arc angles in sixteenths of a degree and counts positive angles
        // counter-clockwise, so negating the growing angle turns the 270-degree arc clockwise.
        const int startAngle = -_spinAngle * 16;
        painter.drawArc(spinner.adjusted(1, 1, -1, -1), startAngle, 270 * 16);
        // The spinner replaces the text rather than sitting beside it.
        return;
    }
    painter.setPen(l.textColor);
    painter.setFont(font());
    painter.drawText(rect().adjusted(kPadding, 0, -kPadding, 0), Qt::AlignCenter, text());
}

void EKycButtonBase::startSpinner() {
    // A second call keeps the one running timer, so the spin never speeds up.
    if (_spin) {
        return;
    }
    _spin = new QTimer(this);
    _spin->setInterval(50);
    connect(_spin, &QTimer::timeout, this, [this] {
        // Thirty degrees every 50 ms makes a full turn in 12 ticks, or 600 ms.
        _spinAngle = (_spinAngle + 30) % 360;
        update();
    });
    _spin->start();
}

EKycButtonAction::EKycButtonAction(const QString& text, bool enabled, bool loading,
                                   std::function<void()> onPressed, QWidget* parent)
    : EKycButtonBase(text, std::move(onPressed), parent), _enabled(enabled), _loading(loading) {
    // The loading state is set only here, so the spinner starts at construction or not at all.
    if (_loading) {
        startSpinner();
    }
}

EKycButtonBase::Look EKycButtonAction::look() const {
    return {_enabled ? ekyc_style::brandColor() : ekyc_style::disabledGrey,
            QColor(0xC4, 0xC4, 0xC4), 0.5, Qt::white};
}

EKycButtonActionNoBg::EKycButtonActionNoBg(const QString& text, bool enabled,
                                           std::function<void()> onPressed, QWidget* parent)
    : EKycButtonBase(text, std::move(onPressed), parent), _enabled(enabled) {}

EKycButtonBase::Look EKycButtonActionNoBg::look() const {
    // No screen passes false; it draws like the primary button's disabled look would, faded.
    const QColor textColor = _enabled ? ekyc_style::mutedGrey : ekyc_style::lightGrey;
    // An alpha of 0xB2 (178 of 255) fills with white at about 70% opacity.
    return {QColor(255, 255, 255, 0xB2), QColor(0xA7, 0xAD, 0xB2), 1, textColor};
}

}  // namespace onboarding
