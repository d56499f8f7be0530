/*
 * Defines a fixed-height row that fills its two side margins with a colour and shows, between
 * them, either a stock frame picture or the captured picture. When attached to a camera preview,
 * the row registers an overlay there. The overlay maps the row's window rectangle into preview
 * coordinates through global positions and paints it in the preview's own paint. The row's
 * paintEvent then draws only the side blocks. setCapturedPicture repaints both widgets, so the
 * change appears in whichever one paints the window.
 */
#include "step_three/card_capture_frame.h"

#include <QPainter>

#include "components/ekyc_style.h"
#include "platform/camera/camera_preview.h"

namespace onboarding {
namespace {

// Loaded once on first use and shared by every row.
const QImage& framePicture() {
    static const QImage picture(
        ekyc_style::assetPath(QStringLiteral("assets/images/camera_temp.png")));
    return picture;
}

}  // namespace

CardCaptureFrame::CardCaptureFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("card_capture_frame"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Only the white blocks and the frame are drawn: the preview behind shows through.
    setAttribute(Qt::WA_TranslucentBackground);
}

void CardCaptureFrame::attachTo(platform::CameraPreview* preview) {
    _preview = preview;
    if (!preview) {
        return;
    }
    preview->addOverlay(
        [this](QPainter& painter, const QRect&) {
            // A hidden row or a gone preview draws nothing, so a page that is not visible leaves
            // no frame on the preview.
            if (!isVisible() || !_preview) {
                return;
            }
            // Mapped through global coordinates because the row and the preview are separate
            // widgets; the size is unchanged.
            const QRect window(_preview->mapFromGlobal(mapToGlobal(windowRect().topLeft())),
                               windowRect().size());
            paintWindow(painter, window, _captured);
        },
        this);
    update();
}

void CardCaptureFrame::setSideColour(const QColor& colour) {
    _sideColour = colour;
    update();
}

void CardCaptureFrame::setCapturedPicture(const QImage& picture) {
    // An equal picture changes nothing, so no repaint is queued.
    if (_captured == picture) {
        return;
    }
    _captured = picture;
    update();
    if (_preview) {
        _preview->update();
    }
}

QRect CardCaptureFrame::windowRect() const {
    // Example: a 360-wide row gives (16, 0, 328, 228); a row narrower than 32 clamps the width to
    // 0.
    return QRect(kSideMargin, 0, std::max(0, width() - 2 * kSideMargin), height());
}

void CardCaptureFrame::paintWindow(QPainter& painter, const QRectF& window,
                                   const QImage& captured) {
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // drawImage stretches the source to the window rectangle without keeping its aspect ratio.
    painter.drawImage(window, captured.isNull() ? framePicture() : captured);
    painter.restore();
}

void CardCaptureFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, kSideMargin, height()), _sideColour);
    painter.fillRect(QRect(width() - kSideMargin, 0, kSideMargin, height()), _sideColour);
    // When attached, the preview's overlay draws the window, so drawing it here as well would draw
    // it twice.
    if (!_preview) {
        paintWindow(painter, windowRect(), _captured);
    }
}

}  // namespace onboarding
