// The live picture of a controller, painted by the widget itself (a video widget draws nothing
// under the offscreen platform). It covers the widget the way the capture screens ask: the
// upright picture is fitted inside, then scaled by (widget aspect x preview aspect), or its
// inverse when that is below 1, around the centre, so that it covers the whole widget and the
// overflow is cut equally on both sides. Black while the camera is not initialised.
//
// What a capture page draws over the picture (its capture frame, a banner, a badge, an animated
// hint) is painted by the preview itself, in the same paint as the newest frame, so that a
// frame never shows without its overlays or with those of another moment. The same cover rule
// maps a window of the screen onto the picture: the part of a frame that the engine judges is
// the part that shows under the window the page draws.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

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
    // The part of a picture that shows under `window` (widget coordinates) by the cover rule,
    // in the picture's pixels; empty for empty sizes. Not clipped to the picture.
    static QRectF pictureRectUnder(const QRectF& window, const QSizeF& picture,
                                   const QSizeF& widget);
    // Where a part of the picture (in its pixels) shows on the widget: the inverse.
    static QRectF widgetRectOf(const QRectF& pictureRect, const QSizeF& picture,
                               const QSizeF& widget);
    // pictureRectUnder for the picture shown now and this widget's size; empty before the
    // first picture.
    QRectF pictureRectUnder(const QRectF& window) const;

    // Paints over the picture in widget coordinates, `area` being the whole widget. Overlays
    // paint in the order they were added, after the newest frame or the black of a camera not
    // yet open. One with an owner goes away with its owner. An overlay that changes on its own
    // (an animation) asks for a new paint with update().
    using Overlay = std::function<void(QPainter& painter, const QRect& area)>;
    int addOverlay(Overlay overlay, QObject* owner = nullptr);
    void removeOverlay(int id);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<CameraController> _controller;
    QMetaObject::Connection _valueConnection;
    QMetaObject::Connection _imageConnection;
    QMetaObject::Connection _releaseConnection;
    bool _released = false;

    struct OverlayEntry {
        int id;
        Overlay paint;
        QPointer<QObject> owner;
        bool owned;
    };
    std::vector<OverlayEntry> _overlays;
    int _nextOverlayId = 1;
};

}  // namespace platform
