/*
 * A 375 × 812 screen gives a window starting at y 173, 375 wide and 466 high.
 */
#include "components/face_window.h"

#include <algorithm>

namespace onboarding {

verification_engine::MaskView faceWindow(const QSize& screen) {
    return {0, kFaceWindowInset, static_cast<double>(screen.width()),
            std::max(0.0, screen.height() - 2 * kFaceWindowInset)};
}

}  // namespace onboarding
