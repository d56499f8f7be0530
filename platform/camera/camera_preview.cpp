/*
 * Paints a controller's preview picture by the cover rule and paints a list of overlays over it in
 * the same paint. setController ties the controller's three signals to repaints, and
 * releaseStarted also sets _released, so the widget turns black at once. The three static methods
 * share one uniform scale from coverRect, so pictureRectUnder and widgetRectOf undo each other.
 */
#include "platform/camera/camera_preview.h"

#include <QPainter>

namespace platform {

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent) {
    // paintEvent fills every pixel black first, so Qt need not clear the background before it.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CameraPreview::CameraPreview(CameraController* controller, QWidget* parent)
    : CameraPreview(parent) {
    setController(controller);
}

void CameraPreview::setController(CameraController* controller) {
    // The old controller's connections go first, so its signals no longer repaint this widget or
    // mark it released; _released starts false again for the new controller.
    disconnect(_valueConnection);
    disconnect(_imageConnection);
    disconnect(_releaseConnection);
    _controller = controller;
    _released = false;
    if (controller) {
        auto repaint = [this] { update(); };
        _valueConnection = connect(controller, &CameraController::valueChanged, this, repaint);
        _imageConnection =
            connect(controller, &CameraController::previewImageChanged, this, repaint);
        _releaseConnection = connect(controller, &CameraController::releaseStarted, this, [this] {
            _released = true;
            update();
        });
    }
    update();
}

// The scale is the larger of the two ratios, so both sides cover. For a 720x1280 picture in a
// 390x844 widget the ratios are 0.542 and 0.659, so the scale is 0.659, the shown size is
// 474.75x844, and x is -42.4, which cuts about 42 pixels on each side.
QRectF CameraPreview::coverRect(const QSizeF& picture, const QSizeF& widget) {
    if (picture.isEmpty() || widget.isEmpty()) {
        return {};
    }
    // The capture screens fit the upright picture inside the screen and scale it by
    // s = (W / H) x (preview aspect), or 1 / s below 1; for a picture of the preview's shape
    // that always lands on the smallest size that covers the screen, which is computed here
    // directly so that landscape pictures (a desktop camera) obey the same rule.
    const double scale =
        std::max(widget.width() / picture.width(), widget.height() / picture.height());
    const QSizeF shown = picture * scale;
    return QRectF(
        QPointF((widget.width() - shown.width()) / 2.0, (widget.height() - shown.height()) / 2.0),
        shown);
}

QRectF CameraPreview::pictureRectUnder(const QRectF& window, const QSizeF& picture,
                                       const QSizeF& widget) {
    const QRectF shown = coverRect(picture, widget);
    if (shown.isEmpty()) {
        return {};
    }
    // The scale is uniform, so the one taken from the width serves both axes. With the example
    // above, the whole widget maps to the picture rect (64.3, 0, 591.4, 1280).
    const double scale = shown.width() / picture.width();
    return QRectF((window.x() - shown.x()) / scale, (window.y() - shown.y()) / scale,
                  window.width() / scale, window.height() / scale);
}

QRectF CameraPreview::widgetRectOf(const QRectF& pictureRect, const QSizeF& picture,
                                   const QSizeF& widget) {
    const QRectF shown = coverRect(picture, widget);
    if (shown.isEmpty()) {
        return {};
    }
    const double scale = shown.width() / picture.width();
    return QRectF(shown.x() + pictureRect.x() * scale, shown.y() + pictureRect.y() * scale,
                  pictureRect.width() * scale, pictureRect.height() * scale);
}

QRectF CameraPreview::pictureRectUnder(const QRectF& window) const {
    // A destroyed controller reads as null through the QPointer and gives an empty rect.
    const QImage image = _controller ? _controller->previewImage() : QImage();
    return image.isNull() ? QRectF() : pictureRectUnder(window, image.size(), size());
}

int CameraPreview::addOverlay(Overlay overlay, QObject* owner) {
    // Ids start at 1 and only increase, so an id is never reused.
    const int id = _nextOverlayId++;
    // owned records that an owner was given, so a null owner later means it was destroyed, not
    // that none was set.
    _overlays.push_back({id, std::move(overlay), owner, owner != nullptr});
    update();
    return id;
}

void CameraPreview::removeOverlay(int id) {
    std::erase_if(_overlays, [id](const OverlayEntry& entry) { return entry.id == id; });
    update();
}

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    // A picture shows only with a controller whose release has not begun and whose value is
    // initialised.
    const QImage image = _controller && !_released && _controller->value().isInitialized
                             ? _controller->previewImage()
                             : QImage();
    if (!image.isNull()) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(coverRect(image.size(), size()), image);
        painter.restore();
    }
    // Overlays of destroyed owners are dropped here at paint time, not when the owner dies.
    std::erase_if(_overlays, [](const OverlayEntry& entry) { return entry.owned && !entry.owner; });
    // A copy: an overlay may add or remove overlays while it paints.
    const auto overlays = _overlays;
    for (const OverlayEntry& entry : overlays) {
        painter.save();
        // Each overlay starts from the state that save() kept, whatever earlier overlays changed.
        entry.paint(painter, rect());
        painter.restore();
    }
}

}  // namespace platform
