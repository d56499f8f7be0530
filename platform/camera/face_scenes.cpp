/*
 * Builds face scenes from a portrait file. sceneFrom reads the portrait and hands it to
 * faceScenePicture, which cuts the face square and scales it. For a turn, it also squeezes the
 * square's left half and may mirror it. The result is drawn centred in the 720 x 1280 frame,
 * remapped from the reference screen's face window to the given screen's. The three public scene
 * functions differ only in the turn and platform they pass.
 */
#include "platform/camera/face_scenes.h"

#include <QImageReader>
#include <QPainter>

#include "platform/camera/scene_screen.h"

namespace platform {
namespace {

constexpr QSize kFrame = kSceneFrame;
constexpr int kStraightSide = 750;
// The face window's distance from the screen's top and bottom edges.
constexpr double kWindowInset = 173;
constexpr int kTurnedSide = 900;

// Keeps the right half and squeezes the left half to a third of its width: a 900-wide square
// becomes 150 + 450 = 600 wide, 900 high.
QImage squeezedLeftHalf(const QImage& square) {
    const int half = square.width() / 2;
    const QImage left =
        square.copy(0, 0, half, square.height())
            .scaled(half / 3, square.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage out(left.width() + square.width() - half, square.height(), QImage::Format_RGB32);
    QPainter painter(&out);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width(), 0, square, half, 0, square.width() - half, square.height());
    return out;
}

SimulatedScene sceneFrom(const QString& path, HeadTurn turn, OperatingSystem platform,
                         const PortraitFace& face, const QSizeF& screen) {
    QImageReader reader(path);
    // Applies the file's orientation tag, so the portrait is read upright.
    reader.setAutoTransform(true);
    const QImage portrait = reader.read();
    if (portrait.isNull()) {
        SimulatedScene scene;
        scene.source = path;
        scene.loadError =
            QStringLiteral("Cannot read the face picture %1: %2").arg(path, reader.errorString());
        return scene;
    }
    SimulatedScene scene =
        SimulatedScene::ofPicture(faceScenePicture(portrait, turn, platform, face, screen));
    scene.source = path;
    return scene;
}

}  // namespace

QRectF faceWindowInFrame(const QSizeF& screen) {
    // For 390 x 844, the window is 390 wide and 844 - 346 = 498 high from y 173; a screen shorter
    // than 346 gives a window of zero height.
    return windowInFrame(
        QRectF(0, kWindowInset, screen.width(), std::max(0.0, screen.height() - 2 * kWindowInset)),
        screen);
}

QImage faceScenePicture(const QImage& portrait, HeadTurn turn, OperatingSystem platform,
                        const PortraitFace& face, const QSizeF& screen) {
    if (portrait.isNull()) {
        return {};
    }
    // With the defaults, the cut is the 200 x 200 square from (125, 28).
    const QRectF cut(face.centre - QPointF(face.side / 2, face.side / 2),
                     QSizeF(face.side, face.side));
    const QImage square = portrait.copy(cut.toRect()).convertToFormat(QImage::Format_RGB32);
    QImage shown;
    if (turn == HeadTurn::straight) {
        shown = square.scaled(kStraightSide, kStraightSide, Qt::IgnoreAspectRatio,
                              Qt::SmoothTransformation);
    } else {
        shown = squeezedLeftHalf(square.scaled(kTurnedSide, kTurnedSide, Qt::IgnoreAspectRatio,
                                               Qt::SmoothTransformation));
        // Squeezing the left half reads as a left turn where the engine keeps the sign (the
        // mirror image reads as the other side); Android changes the sign.
        const bool left = turn == HeadTurn::left;
        // Mirrored for a left turn on Android and for a right turn on any other platform.
        const bool mirrored = left == (platform == OperatingSystem::android);
        if (mirrored) {
            shown = shown.mirrored(true, false);
        }
    }
    QImage frame(kFrame, QImage::Format_RGB32);
    frame.fill(QColor(128, 128, 128));
    QPainter painter(&frame);
    // A straight 750 square starts at (-15, 265), slightly wider than the frame; a turned 600 x
    // 900 picture starts at (60, 190), before both are remapped to the screen's window.
    const QRectF centred((kFrame.width() - shown.width()) / 2.0,
                         (kFrame.height() - shown.height()) / 2.0, shown.width(), shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(
        sameInWindow(centred, faceWindowInFrame(kFaceSceneScreen), faceWindowInFrame(screen)),
        shown);
    return frame;
}

SimulatedScene straightFaceScene(const QString& portraitPath, const PortraitFace& face,
                                 const QSizeF& screen) {
    // Straight scenes are never mirrored, so the platform makes no difference here.
    return sceneFrom(portraitPath, HeadTurn::straight, OperatingSystem::other, face, screen);
}

SimulatedScene faceTurnedLeftScene(const QString& portraitPath, OperatingSystem platform,
                                   const PortraitFace& face, const QSizeF& screen) {
    return sceneFrom(portraitPath, HeadTurn::left, platform, face, screen);
}

SimulatedScene faceTurnedRightScene(const QString& portraitPath, OperatingSystem platform,
                                    const PortraitFace& face, const QSizeF& screen) {
    return sceneFrom(portraitPath, HeadTurn::right, platform, face, screen);
}

}  // namespace platform
