/*
 * Maps a screen's capture window into the fixed upright scene frame, and moves rectangles from one
 * window to another by scaling each axis on its own.
 */
#include "platform/camera/scene_screen.h"

#include "platform/camera/camera_preview.h"

namespace platform {

QRectF windowInFrame(const QRectF& window, const QSizeF& screen) {
    return CameraPreview::pictureRectUnder(window, QSizeF(kSceneFrame), screen);
}

QRectF sameInWindow(const QRectF& rect, const QRectF& from, const QRectF& to) {
    if (from.isEmpty() || to.isEmpty()) {
        return rect;
    }
    // Example: a from width of 100 and a to width of 200 give sx 2, so an x 10 past from's left
    // lands 20 past to's left.
    const double sx = to.width() / from.width();
    const double sy = to.height() / from.height();
    return QRectF(to.x() + (rect.x() - from.x()) * sx, to.y() + (rect.y() - from.y()) * sy,
                  rect.width() * sx, rect.height() * sy);
}

}  // namespace platform
