// Draws the pictures of step three's card screens into src/assets/images/ (run once by hand
// when a picture changes; the PNG files are what the build ships):
//
//   flags=$(pkg-config --cflags --libs Qt6Gui)
//   g++ -std=c++20 -fPIC scripts/drawings/draw_step_three_pictures.cpp -o /tmp/draw $flags
//   QT_QPA_PLATFORM=offscreen /tmp/draw src/assets/images
//
// Everything is drawn here with QPainter at three times the size the screens show.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "drawing_canvas.h"

namespace {

using drawings::drawn;
using drawings::kGreen;

const QColor kInk{0x2B, 0x34, 0x3D};

// An identity card seen from the front, held in a hand-drawn frame of corner marks, with a
// small camera: what the customer is about to do.
QImage introCard() {
    return drawn(272, 176, [](QPainter& p) {
        // Soft backdrop.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE9, 0xF6, 0xF0));
        p.drawRoundedRect(QRectF(8, 8, 256, 160), 24, 24);
        // The card.
        const QRectF card(46, 34, 180, 112);
        p.setBrush(QColor(0, 0, 0, 28));
        p.drawRoundedRect(card.translated(3, 4), 12, 12);
        QLinearGradient face(card.topLeft(), card.bottomRight());
        face.setColorAt(0, QColor(0x3B, 0x6E, 0xD8));
        face.setColorAt(1, QColor(0x25, 0x4E, 0xB0));
        p.setBrush(face);
        p.drawRoundedRect(card, 12, 12);
        // Header band, photo, chip and text lines.
        p.setBrush(QColor(255, 255, 255, 60));
        p.drawRoundedRect(QRectF(card.left() + 10, card.top() + 10, card.width() - 20, 14), 4, 4);
        p.setBrush(QColor(0xF2, 0xF4, 0xF7));
        const QRectF photo(card.left() + 14, card.top() + 34, 44, 56);
        p.drawRoundedRect(photo, 6, 6);
        p.setBrush(QColor(0x9A, 0xA8, 0xC0));
        p.drawEllipse(QPointF(photo.center().x(), photo.top() + 20), 10, 10);
        QPainterPath shoulders;
        shoulders.moveTo(photo.left() + 8, photo.bottom() - 2);
        shoulders.quadTo(photo.center().x(), photo.top() + 24, photo.right() - 8,
                         photo.bottom() - 2);
        shoulders.closeSubpath();
        p.drawPath(shoulders);
        p.setBrush(QColor(0xE8, 0xC5, 0x5C));
        p.drawRoundedRect(QRectF(card.left() + 70, card.top() + 36, 24, 18), 3, 3);
        p.setBrush(QColor(255, 255, 255, 200));
        for (int i = 0; i < 4; ++i) {
            const qreal width = i % 2 ? 70 : 94;
            p.drawRoundedRect(QRectF(card.left() + 70, card.top() + 62 + i * 10, width, 5), 2.5,
                              2.5);
        }
        // Corner marks of the capture frame around the card.
        QPen mark(kGreen, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(mark);
        p.setBrush(Qt::NoBrush);
        const QRectF frame = card.adjusted(-12, -12, 12, 12);
        const qreal arm = 20;
        auto corner = [&](QPointF at, qreal dx, qreal dy) {
            QPainterPath path;
            path.moveTo(at.x(), at.y() + dy * arm);
            path.lineTo(at.x(), at.y());
            path.lineTo(at.x() + dx * arm, at.y());
            p.drawPath(path);
        };
        corner(frame.topLeft(), 1, 1);
        corner(frame.topRight(), -1, 1);
        corner(frame.bottomLeft(), 1, -1);
        corner(frame.bottomRight(), -1, -1);
        // A check mark in a green disc: a clear, whole card.
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        const QPointF badge(card.right() + 4, card.bottom() + 2);
        p.drawEllipse(badge, 15, 15);
        p.setPen(QPen(Qt::white, 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(badge + QPointF(-7, 0));
        tick.lineTo(badge + QPointF(-2, 5));
        tick.lineTo(badge + QPointF(7, -5));
        p.drawPath(tick);
    });
}

// The capture frame: a transparent window with white corner marks and a thin outline, drawn
// for a window of 358 × 228 and stretched to the screen's width.
QImage captureFrame() {
    return drawn(358, 228, [](QPainter& p) {
        const QRectF window(2, 2, 354, 224);
        p.setPen(QPen(QColor(255, 255, 255, 150), 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(window, 14, 14);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const qreal arm = 34, r = 14;
        auto corner = [&](QPointF at, qreal dx, qreal dy) {
            QPainterPath path;
            path.moveTo(at.x(), at.y() + dy * arm);
            path.lineTo(at.x(), at.y() + dy * r);
            path.quadTo(at, QPointF(at.x() + dx * r, at.y()));
            path.lineTo(at.x() + dx * arm, at.y());
            p.drawPath(path);
        };
        corner(window.topLeft(), 1, 1);
        corner(window.topRight(), -1, 1);
        corner(window.bottomLeft(), 1, -1);
        corner(window.bottomRight(), -1, -1);
    });
}

// The shutter: a ring in the brand green around a white disc.
QImage captureButton() {
    return drawn(80, 80, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(40, 40), 39, 39);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(40, 40), 33, 33);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(40, 40), 28, 28);
        // A small camera in the middle.
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(27, 32, 26, 19), 4, 4);
        p.drawRoundedRect(QRectF(34, 28, 12, 6), 2, 2);
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(40, 41.5), 6, 6);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(40, 41.5), 3.5, 3.5);
    });
}

// Two arrows chasing each other round a small camera: switch to the other camera.
QImage switchCamera() {
    return drawn(24, 24, [](QPainter& p) {
        QPen pen(kInk, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const QRectF ring(3, 3, 18, 18);
        p.drawArc(ring, 30 * 16, 150 * 16);
        p.drawArc(ring, 210 * 16, 150 * 16);
        // Arrow heads at the ends of the arcs.
        auto head = [&](QPointF tip, QPointF a, QPointF b) {
            QPainterPath path;
            path.moveTo(tip + a);
            path.lineTo(tip);
            path.lineTo(tip + b);
            p.drawPath(path);
        };
        head(QPointF(19.8, 7.5), QPointF(-3.2, -0.4), QPointF(0.6, -3.2));
        head(QPointF(4.2, 16.5), QPointF(3.2, 0.4), QPointF(-0.6, 3.2));
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(8, 9.5, 8, 6), 1.2, 1.2);
        p.drawRect(QRectF(10.5, 8.3, 3, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(12, 12.5), 1.6, 1.6);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = introCard().save(out.filePath(QStringLiteral("ic_step_three_cccd.png")));
    ok = captureFrame().save(out.filePath(QStringLiteral("camera_temp.png"))) && ok;
    ok = captureButton().save(out.filePath(QStringLiteral("ic_capture.png"))) && ok;
    ok = switchCamera().save(out.filePath(QStringLiteral("ic_switch_camera.png"))) && ok;
    return ok ? 0 : 1;
}
