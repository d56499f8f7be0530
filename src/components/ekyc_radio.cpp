/*
 * Lays out an 18-pixel radio picture and a text in one row. The picture only reflects the state
 * passed in; a tap calls the screen, which builds the row again with the new state.
 */
#include "components/ekyc_radio.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

#include "components/ekyc_medium_text.h"
#include "components/ekyc_style.h"

namespace onboarding {

EKycRadio::EKycRadio(bool selected, const QString& text, std::function<void()> onTap,
                     QWidget* parent)
    : QWidget(parent), _selected(selected), _onTap(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("ekyc_radio_picture"));
    const QString name = selected ? QStringLiteral("./assets/images/ic_radio_active.png")
                                  : QStringLiteral("./assets/images/ic_radio.png");
    picture->setPixmap(QPixmap(ekyc_style::assetPath(name))
                           .scaled(18, 18, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setFixedSize(18, 18);
    row->addWidget(picture, 0, Qt::AlignVCenter);
    auto* label = new EKycMediumText(text, 14, QFont::Normal, false, Qt::AlignLeft, this);
    // The text lets mouse events through, so a release over it reaches the row's own handler.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(label, 1);
}

void EKycRadio::mouseReleaseEvent(QMouseEvent* event) {
    // Only a left-button release still inside the row counts, so a press dragged off the row and
    // let go elsewhere calls nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
        _onTap) {
        _onTap();
    }
    QWidget::mouseReleaseEvent(event);
}

}  // namespace onboarding
