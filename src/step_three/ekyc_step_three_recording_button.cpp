/*
 * Paints the recording badge by hand and sizes it from its text: a rounded red label, a white tile
 * holding a red dot above REC, then the time in white. While not recording, the widget is hidden,
 * reports a zero size hint and paints nothing.
 */
#include "step_three/ekyc_step_three_recording_button.h"

#include <QPainter>
#include <QPainterPath>

#include "components/ekyc_style.h"

namespace onboarding {
namespace {

const QColor kRecordRed{0xE5, 0x2B, 0x2B};
constexpr int kPadding = 6;
constexpr int kTileWidth = 34;
constexpr int kHeight = 40;

QFont timeFont() {
    return ekyc_style::medium(18, QFont::Medium);
}

}  // namespace

EKycStepThreeRecordingButton::EKycStepThreeRecordingButton(const QString& seconds, bool isRecording,
                                                           QWidget* parent)
    : QWidget(parent), _seconds(seconds), _isRecording(isRecording) {
    setObjectName(QStringLiteral("ekyc_recording_badge"));
    // Clicks and touches pass through to the preview underneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setVisible(_isRecording);
}

void EKycStepThreeRecordingButton::setValues(const QString& seconds, bool isRecording) {
    // The layout is asked again only when visibility or the text length changes; going from "3" to
    // "2" keeps the width and only repaints.
    const bool resize = isRecording != _isRecording || seconds.size() != _seconds.size();
    _seconds = seconds;
    _isRecording = isRecording;
    if (resize) {
        updateGeometry();
    }
    setVisible(_isRecording);
    update();
}

QSize EKycStepThreeRecordingButton::sizeHint() const {
    if (!_isRecording) {
        return {0, 0};
    }
    const int textWidth = QFontMetrics(timeFont()).horizontalAdvance(timeText());
    // Padding, tile, an 8-pixel gap, the text, padding and 4 spare pixels; with a text 40 pixels
    // wide that is 6+34+8+40+6+4 = 98.
    return {kPadding + kTileWidth + 8 + textWidth + kPadding + 4, kHeight};
}

void EKycStepThreeRecordingButton::paintEvent(QPaintEvent*) {
    if (!_isRecording) {
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so that the antialiased edge stays inside the widget.
    const QRectF label = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kRecordRed);
    p.drawRoundedRect(label, 8, 8);

    // The white tile: a red dot above the word "REC".
    const QRectF tile(kPadding, kPadding, kTileWidth, height() - 2 * kPadding);
    p.setBrush(Qt::white);
    p.drawRoundedRect(tile, 4, 4);
    p.setBrush(kRecordRed);
    p.drawEllipse(QPointF(tile.center().x(), tile.top() + 8), 4, 4);
    QFont small = ekyc_style::medium(9, QFont::Bold);
    p.setFont(small);
    p.setPen(kRecordRed);
    p.drawText(QRectF(tile.left(), tile.top() + 13, tile.width(), tile.height() - 13),
               Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("REC"));

    p.setFont(timeFont());
    p.setPen(Qt::white);
    // The text box starts 8 pixels right of the tile, the same gap that sizeHint counts.
    p.drawText(QRectF(tile.right() + 8, 0, width() - tile.right() - 8 - kPadding, height()),
               Qt::AlignLeft | Qt::AlignVCenter, timeText());
}

}  // namespace onboarding
