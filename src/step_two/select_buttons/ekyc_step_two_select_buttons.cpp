/*
 * Builds a sideways-scrolling row of tab buttons, one per model. The tab whose id equals
 * selectedIndex gets the filled class and the rest get the bordered class. Each press calls onTap
 * with a copy of that tab's model. Tabs paint themselves from their _selected flag, and one
 * DragScroll filter is installed on the row and on every tab. Tab pointers are kept in _tabs in
 * model order.
 */
#include "step_two/select_buttons/ekyc_step_two_select_buttons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

#include "components/drag_scroll.h"
#include "components/ekyc_style.h"
#include "helpers/console_log.h"

namespace onboarding {
namespace {

constexpr int kTabHeight = 36;
constexpr int kTabPadding = 14;
constexpr int kGap = 8;

}  // namespace

EKycStepTwoSelectButtonAction::EKycStepTwoSelectButtonAction(const QString& text, bool selected,
                                                             std::function<void()> onPressed,
                                                             QWidget* parent)
    : QAbstractButton(parent), _selected(selected) {
    setText(text);
    setFont(ekyc_style::medium(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    // onPressed is moved into the lambda and checked, so an empty function makes a click do
    // nothing.
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) {
            onPressed();
        }
    });
}

QSize EKycStepTwoSelectButtonAction::sizeHint() const {
    // Width is the text advance plus 14 on each side; for example, 50px of text gives 78 × 36.
    return {fontMetrics().horizontalAdvance(text()) + 2 * kTabPadding, kTabHeight};
}

void EKycStepTwoSelectButtonAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by half a pixel puts the 1px outline on pixel centres, so its edges are not
    // clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath outline;
    outline.addRoundedRect(box, 8, 8);
    if (_selected) {
        painter.fillPath(outline, ekyc_style::brandColor());
        painter.setPen(Qt::white);
    } else {
        painter.fillPath(outline, Qt::white);
        painter.setPen(QPen(ekyc_style::lightGrey, 1));
        painter.drawPath(outline);
        painter.setPen(ekyc_style::lightGrey);
    }
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

EKycStepTwoSelectButtons::EKycStepTwoSelectButtons(
    std::vector<EKycStepTwoSelectButtonModel> items, int selectedIndex,
    std::function<void(const EKycStepTwoSelectButtonModel&)> onTap, QWidget* parent)
    : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(true);
    // An empty list collapses the row to zero height; otherwise 36 + 14 = 50 leaves room below the
    // tabs.
    setFixedHeight(items.empty() ? 0 : kTabHeight + 14);

    auto* row = new QWidget(this);
    auto* drag = new DragScroll(this);
    row->installEventFilter(drag);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kGap);
    for (const EKycStepTwoSelectButtonModel& item : items) {
        consoleLog(QStringLiteral("id: ") + QString::number(item.id));
        consoleLog(QStringLiteral("name: ") + item.name);
        consoleLog(QStringLiteral("value: ") + item.value);
        // Captures item by value, because the loop's reference does not outlive its iteration.
        auto pressed = [onTap, item] { onTap(item); };
        EKycStepTwoSelectButtonAction* tab =
            item.id == selectedIndex
                ? new EKycStepTwoSelectButtonAction(item.name, pressed, row)
                : new EKycStepTwoSelectButtonActionNoBg(item.name, pressed, row);
        layout->addWidget(tab);
        // Mouse events on a tab go to the tab, not the row, so the filter must watch each tab as
        // well.
        tab->installEventFilter(drag);
        _tabs.push_back(tab);
    }
    // The stretch keeps the tabs packed to the left when they fit.
    layout->addStretch(1);
    setWidget(row);
}

}  // namespace onboarding
