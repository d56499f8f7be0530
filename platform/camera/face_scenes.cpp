#include "platform/camera/face_scenes.h"

#include <QImageReader>
#include <QPainter>

namespace platform {
namespace {

constexpr QSize kFrame{720, 1280};
constexpr int kStraightSide = 700;
constexpr int kTurnedSide = 900;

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
                         const PortraitFace& face) {
    QImageReader reader(path);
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
        SimulatedScene::ofPicture(faceScenePicture(portrait, turn, platform, face));
    scene.source = path;
    return scene;
}

}  // namespace

QImage faceScenePicture(const QImage& portrait, HeadTurn turn, OperatingSystem platform,
                        const PortraitFace& face) {
    if (portrait.isNull()) {
        return {};
    }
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
        const bool mirrored = left == (platform == OperatingSystem::android);
        if (mirrored) {
            shown = shown.mirrored(true, false);
        }
    }
    QImage frame(kFrame, QImage::Format_RGB32);
    frame.fill(QColor(128, 128, 128));
    QPainter painter(&frame);
    painter.drawImage((kFrame.width() - shown.width()) / 2, (kFrame.height() - shown.height()) / 2,
                      shown);
    return frame;
}

SimulatedScene straightFaceScene(const QString& portraitPath, const PortraitFace& face) {
    return sceneFrom(portraitPath, HeadTurn::straight, OperatingSystem::other, face);
}

SimulatedScene faceTurnedLeftScene(const QString& portraitPath, OperatingSystem platform,
                                   const PortraitFace& face) {
    return sceneFrom(portraitPath, HeadTurn::left, platform, face);
}

SimulatedScene faceTurnedRightScene(const QString& portraitPath, OperatingSystem platform,
                                    const PortraitFace& face) {
    return sceneFrom(portraitPath, HeadTurn::right, platform, face);
}

}  // namespace platform
