// The live picture of a controller, painted by the widget itself (a video widget draws nothing
// under the offscreen platform). It covers the widget the way the capture screens ask: the
// upright picture is fitted inside, then scaled by (widget aspect x preview aspect), or its
// inverse when that is below 1, around the centre, so that it covers the whole widget and the
// overflow is cut equally on both sides. Black while the camera is not initialised.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/camera/camera_controller.h"

namespace platform {

class CameraPreview : public QWidget {
    Q_OBJECT

public:
    explicit CameraPreview(QWidget* parent = nullptr);
    CameraPreview(CameraController* controller, QWidget* parent = nullptr);

    // The controller may be released or destroyed while shown: the widget then turns black.
    void setController(CameraController* controller);
    CameraController* controller() const { return _controller; }

    // Where the picture lands in widget coordinates by the cover rule (for a picture of the
    // given size in a widget of the given size).
    static QRectF coverRect(const QSizeF& picture, const QSizeF& widget);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CameraController> _controller;
    QMetaObject::Connection _valueConnection;
    QMetaObject::Connection _imageConnection;
    QMetaObject::Connection _releaseConnection;
    bool _released = false;
};

}  // namespace platform
