#include "platform/camera/camera_preview.h"

#include <QPainter>

namespace platform {

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CameraPreview::CameraPreview(CameraController* controller, QWidget* parent)
    : CameraPreview(parent) {
    setController(controller);
}

void CameraPreview::setController(CameraController* controller) {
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

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!_controller || _released || !_controller->value().isInitialized) {
        return;
    }
    const QImage image = _controller->previewImage();
    if (image.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(coverRect(image.size(), size()), image);
}

}  // namespace platform
