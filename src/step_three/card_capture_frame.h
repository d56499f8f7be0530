// The window row of a card capture page, 228 high: white blocks 16 wide at both edges and,
// between them, the card frame drawn over the live preview, or the picture being uploaded in
// its place. Once attached to the page's preview, the window is painted by the preview in the
// same paint as the newest frame (the row itself stays see-through there); unattached, the row
// paints it itself. Shared by the step-three and the capture-mode card pages.
#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

namespace platform {
class CameraPreview;
}

namespace onboarding {

class CardCaptureFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int kHeight = 228;
    static constexpr int kSideMargin = 16;

    explicit CardCaptureFrame(QWidget* parent = nullptr);

    // From now on the preview paints the window, wherever this row lies over it.
    void attachTo(platform::CameraPreview* preview);

    // The colour of the blocks at both edges (white unless set).
    void setSideColour(const QColor& colour);

    // A null picture shows the frame over the preview.
    void setCapturedPicture(const QImage& picture);
    const QImage& capturedPicture() const { return _captured; }

    // The area between the white blocks, in this widget's coordinates.
    QRect windowRect() const;

    // Paints what the window shows into `window`: the frame picture stretched over it, or the
    // captured picture stretched over it. For pages that paint their overlays with the frame.
    static void paintWindow(QPainter& painter, const QRectF& window, const QImage& captured);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage _captured;
    QColor _sideColour = Qt::white;
    QPointer<platform::CameraPreview> _preview;
};

}  // namespace onboarding
