#include "step_two/select_buttons/ekyc_step_two_select_buttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <cmath>

#include "components/ekyc_style.h"
#include "helpers/console_log.h"

namespace onboarding {
namespace {

constexpr int kTabHeight = 36;
constexpr int kTabPadding = 14;
constexpr int kGap = 8;

// A phone scrolls the row under the finger: a drag over the tabs moves it sideways, and a tab
// dragged on is not pressed by that drag. There is no bar to take hold of.
class DragScroll : public QObject {
public:
    explicit DragScroll(QScrollArea* area) : QObject(area), _area(area) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress: {
                auto* press = static_cast<QMouseEvent*>(event);
                if (press->button() == Qt::LeftButton) {
                    _pressX = press->globalPosition().x();
                    _startValue = _area->horizontalScrollBar()->value();
                    _dragging = false;
                    _pressed = true;
                }
                break;
            }
            case QEvent::MouseMove: {
                auto* move = static_cast<QMouseEvent*>(event);
                if (!_pressed || !(move->buttons() & Qt::LeftButton)) {
                    break;
                }
                const qreal moved = move->globalPosition().x() - _pressX;
                if (!_dragging && std::abs(moved) >= QApplication::startDragDistance()) {
                    _dragging = true;
                    if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                        button->setDown(false);
                    }
                }
                if (_dragging) {
                    _area->horizontalScrollBar()->setValue(_startValue - qRound(moved));
                    return true;
                }
                break;
            }
            case QEvent::MouseButtonRelease:
                _pressed = false;
                if (_dragging) {
                    _dragging = false;
                    if (auto* button = qobject_cast<QAbstractButton*>(watched)) {
                        button->setDown(false);
                    }
                    return true;
                }
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QScrollArea* _area;
    qreal _pressX = 0;
    int _startValue = 0;
    bool _pressed = false;
    bool _dragging = false;
};

}  // namespace

EKycStepTwoSelectButtonAction::EKycStepTwoSelectButtonAction(const QString& text, bool selected,
                                                             std::function<void()> onPressed,
                                                             QWidget* parent)
    : QAbstractButton(parent), _selected(selected) {
    setText(text);
    setFont(ekyc_style::medium(13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        if (onPressed) {
            onPressed();
        }
    });
}

QSize EKycStepTwoSelectButtonAction::sizeHint() const {
    return {fontMetrics().horizontalAdvance(text()) + 2 * kTabPadding, kTabHeight};
}

void EKycStepTwoSelectButtonAction::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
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
        auto pressed = [onTap, item] { onTap(item); };
        EKycStepTwoSelectButtonAction* tab =
            item.id == selectedIndex
                ? new EKycStepTwoSelectButtonAction(item.name, pressed, row)
                : new EKycStepTwoSelectButtonActionNoBg(item.name, pressed, row);
        layout->addWidget(tab);
        tab->installEventFilter(drag);
        _tabs.push_back(tab);
    }
    layout->addStretch(1);
    setWidget(row);
}

}  // namespace onboarding
