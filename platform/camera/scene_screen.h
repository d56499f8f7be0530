// The simulated camera's drawn scenes are laid out for one phone screen: a whole upright
// 720 x 1280 frame whose capture window (the part under the window that a capture screen
// judges) holds the face or the card as a person shows it on a 390 x 844 screen. A screen of
// another size covers the frame at another scale and puts its window elsewhere, in other
// proportions; these say where, and where a part of a drawn frame goes so that the other
// window sees it in the same place.
#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

namespace platform {

// The phone screen that the scenes are drawn for, in logical units.
inline constexpr QSizeF kSceneScreen{390, 844};
// The upright frame the scenes are drawn in (the high preset held upright).
inline constexpr QSize kSceneFrame{720, 1280};

// Where `window` of a screen of that size lies in the upright frame that covers the screen.
QRectF windowInFrame(const QRectF& window, const QSizeF& screen);

// Where a rectangle of a frame drawn for `from` (a window in the frame) goes so that `to` (the
// window of another screen) sees it in the same place: scaled on each axis as the windows
// differ. Empty windows leave it where it is.
QRectF sameInWindow(const QRectF& rect, const QRectF& from, const QRectF& to);

}  // namespace platform
