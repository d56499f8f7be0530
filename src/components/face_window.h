// The window of the screen in which the face pages' engine judges a face: the full width, 173
// below the top edge and 173 above the bottom edge.
#pragma once

#include <QSize>

#include "verification_engine/src/utils/mask_view.h"

namespace onboarding {

inline constexpr double kFaceWindowInset = 173;

// On a screen too short for both insets the window is empty: a negative height would give the
// engine a crop of negative size.
verification_engine::MaskView faceWindow(const QSize& screen);

}  // namespace onboarding
