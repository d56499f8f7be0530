/*
 * Builds the scenes that a simulated camera films and draws their frames. The factory functions
 * make a scene of a flat colour or of a picture converted to RGB32. Loading from a file keeps the
 * path, and when the picture cannot be read it turns the scene into kind nothing with a load
 * error. SceneRenderer scales the picture once, either to cover the upright frame or to fit a
 * placement rectangle given in fractions of it. render then fills the background and draws the
 * scaled picture, and it returns a cached frame when nothing moves.
 */
#include <QImageReader>
#include <QPainter>

#include <cmath>
#include <numbers>

#include "platform/camera/scene_renderer.h"
#include "platform/camera/simulated_camera.h"

namespace platform {

SimulatedScene SimulatedScene::ofColour(const QColor& colour) {
    SimulatedScene scene;
    scene.kind = Kind::colour;
    scene.colour = colour;
    return scene;
}

SimulatedScene SimulatedScene::ofPicture(const QImage& picture) {
    SimulatedScene scene;
    scene.kind = Kind::picture;
    scene.picture = picture.convertToFormat(QImage::Format_RGB32);
    return scene;
}

SimulatedScene SimulatedScene::ofPictureFile(const QString& path) {
    QImageReader reader(path);
    // Applies the file's orientation metadata so that a rotated photo is read upright.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // A null picture still goes through ofPicture; its kind is then overwritten to nothing, so
    // render fills black.
    SimulatedScene scene = ofPicture(picture);
    scene.source = path;
    if (picture.isNull()) {
        scene.kind = Kind::nothing;
        scene.loadError =
            QStringLiteral("Cannot read the scene picture %1: %2").arg(path, reader.errorString());
    }
    return scene;
}

SceneRenderer::SceneRenderer(const SimulatedScene& scene, const QSize& upright)
    : _scene(scene), _size(upright) {
    // Colour and nothing scenes leave _scaled null, so render only fills the frame.
    if (_scene.kind != SimulatedScene::Kind::picture || _scene.picture.isNull()) {
        return;
    }
    // Scaling is the costly part of a frame: it is done once, every frame only places the
    // scaled picture.
    QRectF area(QPointF(0, 0), QSizeF(upright));
    // By default the picture covers the whole frame and the overflow falls outside it: a 1000 x
    // 1000 picture on 720 x 1280 becomes 1280 x 1280 at top-left (-280, 0).
    Qt::AspectRatioMode mode = Qt::KeepAspectRatioByExpanding;
    if (_scene.placement) {
        const QRectF& p = *_scene.placement;
        // The fractions scale to pixels: (0.25, 0.25, 0.5, 0.5) on 720 x 1280 gives the area (180,
        // 320, 360, 640), and the picture fits inside it.
        area = QRectF(p.x() * upright.width(), p.y() * upright.height(),
                      p.width() * upright.width(), p.height() * upright.height());
        mode = Qt::KeepAspectRatio;
    }
    const QSize shown = _scene.picture.size().scaled(area.size().toSize(), mode);
    // A zero-sized area gives no picture, so only the background is drawn.
    if (shown.isEmpty()) {
        return;
    }
    _scaled = _scene.picture.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                  .convertToFormat(QImage::Format_RGB32);
    // The picture is centred on the area, so any overflow or margin is split equally between the
    // two sides.
    _topLeft = area.center() - QPointF(shown.width() / 2.0, shown.height() / 2.0);
}

QImage SceneRenderer::render(double seconds) {
    // Motion needs a scaled picture; a null motion point keeps the frame still.
    const bool moving = !_scaled.isNull() && !_scene.motion.isNull();
    if (!moving && !_still.isNull()) {
        return _still;
    }
    // Drawn into a buffer that nobody else holds, so that it is not copied on write.
    QImage* target = nullptr;
    // A buffer whose copies have all been dropped can be drawn into again without an allocation.
    for (QImage& buffer : _buffers) {
        if (!buffer.isNull() && buffer.isDetached()) {
            target = &buffer;
            break;
        }
    }
    // When every buffer is still shared, the next slot in turn gets a fresh image; callers keep
    // the old one.
    if (!target) {
        target = &_buffers[_nextBuffer];
        _nextBuffer = (_nextBuffer + 1) % std::size(_buffers);
        *target = QImage(_size, QImage::Format_RGB32);
    }
    QImage& frame = *target;
    frame.fill(_scene.kind == SimulatedScene::Kind::nothing ? QColor(Qt::black) : _scene.colour);
    if (!_scaled.isNull()) {
        QPointF at = _topLeft;
        if (moving) {
            const double phase = std::sin(seconds * std::numbers::pi);  // a cycle every 2 s
            // The shift is the motion fraction of the frame times the phase: motion (0.1, 0) on a
            // 720-wide frame moves +72 px at 0.5 s and -72 px at 1.5 s.
            at += QPointF(_scene.motion.x() * _size.width(), _scene.motion.y() * _size.height()) *
                  phase;
        }
        QPainter painter(&frame);
        painter.drawImage(at.toPoint(), _scaled);
    }
    if (!moving) {
        // Later calls return this frame until the scene moves.
        _still = frame;
    }
    return frame;
}

}  // namespace platform
