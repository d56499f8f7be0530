/*
 * Builds a flat push button that shows only a named asset's picture, fixed to a square so that
 * layouts cannot stretch it.
 */
#include "components/flat_icon_button.h"

#include <QPushButton>

#include "components/ekyc_style.h"

namespace onboarding {

QPushButton* flatIconButton(const QString& asset, const QString& objectName, int side, int icon,
                            QWidget* parent) {
    auto* button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(QIcon(ekyc_style::assetPath(asset)));
    button->setIconSize(QSize(icon, icon));
    button->setFixedSize(side, side);
    // No border or padding is drawn around the icon inside the fixed square.
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    return button;
}

}  // namespace onboarding
