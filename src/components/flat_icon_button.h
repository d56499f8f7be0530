// A borderless button that is only its picture and takes no keyboard focus, as the camera
// screens' back, close and camera-switch controls are.
#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace onboarding {

// `side` × `side` points, the picture `icon` × `icon` in its middle.
QPushButton* flatIconButton(const QString& asset, const QString& objectName, int side, int icon,
                            QWidget* parent);

}  // namespace onboarding
