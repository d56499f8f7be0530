#include "platform/camera/card_scenes.h"

#include <QPainter>

#include "platform/camera/camera_preview.h"

namespace platform {
namespace {

// The card screens' window: its distance from the left, right and top edges, and its height.
constexpr double kWindowSide = 16;
constexpr double kWindowTop = 210;
constexpr double kWindowHeight = 228;

}  // namespace

QRectF cardWindowInFrame(const QSizeF& screen) {
    return windowInFrame(QRectF(kWindowSide, kWindowTop,
                                std::max(0.0, screen.width() - 2 * kWindowSide), kWindowHeight),
                         screen);
}

QImage cardScenePicture(const QImage& drawn, const QSizeF& screen) {
    if (drawn.isNull()) {
        return {};
    }
    QImage frame(kSceneFrame, QImage::Format_RGB32);
    frame.fill(drawn.pixelColor(0, 0));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A picture of another size stands in the frame as the camera would film it: covering it.
    const QRectF covering = CameraPreview::coverRect(QSizeF(drawn.size()), QSizeF(kSceneFrame));
    painter.drawImage(
        sameInWindow(covering, cardWindowInFrame(kSceneScreen), cardWindowInFrame(screen)), drawn);
    return frame;
}

SimulatedScene cardScene(const QString& picturePath, const QSizeF& screen) {
    SimulatedScene scene = SimulatedScene::ofPictureFile(picturePath);
    if (scene.loadError.isEmpty()) {
        scene.picture = cardScenePicture(scene.picture, screen);
    }
    return scene;
}

}  // namespace platform
