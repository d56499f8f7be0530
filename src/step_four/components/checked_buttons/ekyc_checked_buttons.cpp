/*
 * Draws single-choice option buttons and lays them out as one row of equal boxes.
 * `EKycCheckedButton` paints one box with a brand-coloured tick and a wrapping label, and reports
 * a left click anywhere in its area. `EKycCheckedButtons` makes one button per item and marks the
 * one whose position equals the selected index. On a tap it stores the tapped option's `index`,
 * rebuilds every button, and then calls the owner's callback. Widths are set again on each resize.
 */
#include "step_four/components/checked_buttons/ekyc_checked_buttons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "components/ekyc_style.h"

namespace onboarding {
namespace {

constexpr int kMarkSize = 18;
constexpr int kMarkGap = 8;
constexpr int kPadding = 12;
const QColor kIdleBorder = QColor::fromRgba(0xFFDFE6E8);
const QColor kIdleLabel = QColor::fromRgba(0xFF2B343D);

// The tick of the chosen option, in the brand colour whatever colour the picture was drawn in.
QPixmap brandTick() {
    const QPixmap picture(ekyc_style::assetPath(QStringLiteral("assets/images/ic_checked.png")));
    QPixmap tinted(picture.size());
    tinted.fill(Qt::transparent);
    QPainter painter(&tinted);
    painter.drawPixmap(0, 0, picture);
    // SourceIn keeps the picture's alpha but replaces its colour with the fill, giving a
    // brand-coloured tick of the same shape.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), ekyc_style::brandColor());
    return tinted;
}

}  // namespace

// Name and tag go through `jsonText`, and the index is written as it is.
Json EKycCheckedButtonModel::toJson() const {
    Json json = Json::object();
    json["index"] = index;
    json["name"] = jsonText(name);
    json["tag"] = jsonText(tag);
    return json;
}

EKycCheckedButton::EKycCheckedButton(EKycCheckedButtonModel model, bool isSelected, bool isLast,
                                     std::function<void(const EKycCheckedButtonModel&)> onTap,
                                     QWidget* parent)
    : QWidget(parent),
      _model(std::move(model)),
      _isSelected(isSelected),
      _isLast(isLast),
      _onTap(std::move(onTap)) {
    setObjectName(QStringLiteral("ekyc_checked_button"));
    setFixedHeight(kHeight);
    setFont(ekyc_style::medium(14));
    setCursor(Qt::PointingHandCursor);
    // Only a selected button loads the tick; the paint code reads it only when selected.
    if (_isSelected) {
        _tick = brandTick();
    }
}

QRect EKycCheckedButton::boxRect() const {
    // Every box but the last leaves `kGap` free on its right. A width below the gap gives an empty
    // box rather than a negative width.
    return QRect(0, 0, std::max(0, width() - (_isLast ? 0 : kGap)), height());
}

QSize EKycCheckedButton::sizeHint() const {
    const int text = fontMetrics().horizontalAdvance(_model.name);
    // For a label 60 wide the hint is 2·12 + 18 + 8 + 60 + 20 = 130, or 110 for the last button.
    return {2 * kPadding + kMarkSize + kMarkGap + text + (_isLast ? 0 : kGap), kHeight};
}

void EKycCheckedButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1-pixel border on whole pixels inside the widget.
    const QRectF box = QRectF(boxRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QColor brand = ekyc_style::brandColor();
    painter.setPen(QPen(_isSelected ? brand : kIdleBorder, 1));
    painter.setBrush(_isSelected ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
    painter.drawRoundedRect(box, 4, 4);

    // The mark is centred vertically: (48 − 18) / 2 = 15.
    const QRect mark(kPadding, (height() - kMarkSize) / 2, kMarkSize, kMarkSize);
    if (_isSelected) {
        const QPixmap& tick = _tick;
        // The tick is scaled to fit the 18 × 18 mark with its aspect ratio kept, then centred in
        // it.
        const QSize fitted = tick.size().scaled(mark.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(
            QRect(mark.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted), tick);
    }
    // A label too long for the box wraps onto a second line inside it.
    const QRect text(mark.right() + 1 + kMarkGap, 2,
                     boxRect().width() - mark.right() - 1 - kMarkGap - kPadding / 2, height() - 4);
    painter.setPen(_isSelected ? brand : kIdleLabel);
    painter.setFont(font());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, _model.name);
}

void EKycCheckedButton::mouseReleaseEvent(QMouseEvent* event) {
    // The gap after the box belongs to the option too.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _onTap) {
        // The call goes through a copy because the tap rebuilds the row, so the callable stays
        // alive even while the button's own state changes. The event is not passed on after a tap.
        const auto tap = _onTap;
        tap(_model);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

EKycCheckedButtons::EKycCheckedButtons(QList<EKycCheckedButtonModel> items,
                                       std::function<void(const EKycCheckedButtonModel&)> onChanged,
                                       int selectedIndex, QWidget* parent)
    : QWidget(parent),
      _items(std::move(items)),
      _onChanged(std::move(onChanged)),
      _selectedIndex(selectedIndex) {
    setObjectName(QStringLiteral("ekyc_checked_buttons"));
    setFixedHeight(EKycCheckedButton::kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    build();
}

void EKycCheckedButtons::build() {
    // Old buttons are hidden and deleted later, not at once, because `build` runs from inside a
    // button's own tap.
    for (EKycCheckedButton* old : _buttons) {
        old->hide();
        old->deleteLater();
    }
    _buttons.clear();
    QPointer<EKycCheckedButtons> self(this);
    for (int position = 0; position < _items.size(); ++position) {
        auto* button = new EKycCheckedButton(
            _items[position], position == _selectedIndex, position == _items.size() - 1,
            [self](const EKycCheckedButtonModel& option) {
                if (!self) {
                    return;
                }
                // The mark moves before the owner hears of it, so it moves even when the owner
                // does not rebuild.
                self->_selectedIndex = option.index;
                self->build();
                if (self->_onChanged) {
                    // The owner's callback also runs through a copy, since the owner may rebuild
                    // or replace this row while it runs.
                    const auto changed = self->_onChanged;
                    changed(option);
                }
            },
            this);
        button->show();
        _buttons.append(button);
    }
    // New buttons have no geometry until `place` sets it.
    place();
}

void EKycCheckedButtons::place() {
    // Boxes of equal width; the gaps between them belong to the box before.
    const int count = static_cast<int>(_buttons.size());
    if (count == 0) {
        return;
    }
    // For a width of 400 and 3 buttons: (400 − 40) / 3 = 120. The first two get 140 each and the
    // last gets 120, ending at 400. Any remainder of the division stays empty at the right.
    const int boxWidth = (width() - EKycCheckedButton::kGap * (count - 1)) / count;
    int x = 0;
    for (EKycCheckedButton* button : _buttons) {
        const int w = boxWidth + (button->isLast() ? 0 : EKycCheckedButton::kGap);
        button->setGeometry(x, 0, w, EKycCheckedButton::kHeight);
        x += w;
    }
}

QSize EKycCheckedButtons::sizeHint() const {
    int w = 0;
    // The preferred width is the sum of the buttons' own hints, each gap included.
    for (EKycCheckedButton* button : _buttons) {
        w += button->sizeHint().width();
    }
    return {w, EKycCheckedButton::kHeight};
}

QSize EKycCheckedButtons::minimumSizeHint() const {
    // A zero minimum width lets the row shrink below its labels; the labels then wrap inside their
    // boxes.
    return {0, EKycCheckedButton::kHeight};
}

void EKycCheckedButtons::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Box widths depend on the row's width, so each resize lays the buttons out again.
    place();
}

}  // namespace onboarding
