// Draws the pictures of the capture mode's screens into src/assets/images/ (run once by hand
// when a picture changes; the PNG files are what the build ships):
//
//   flags=$(pkg-config --cflags --libs Qt6Gui)
//   g++ -std=c++20 -fPIC scripts/drawings/draw_capture_pictures.cpp -o /tmp/draw_capture $flags
//   QT_QPA_PLATFORM=offscreen /tmp/draw_capture src/assets/images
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

const QColor kGrey{0x93, 0x93, 0x93};

// A round shutter: a white ring around a filled disc.
QImage shutter(const QColor& disc, const QColor& ring) {
    return drawn(80, 80, [&](QPainter& p) {
        p.setPen(QPen(ring, 4));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(4, 4, 72, 72));
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QRectF(12, 12, 56, 56));
    });
}

QImage backArrow() {
    return drawn(24, 24, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path;
        path.moveTo(15, 5);
        path.lineTo(8, 12);
        path.lineTo(15, 19);
        p.drawPath(path);
    });
}

QImage closeCross() {
    return drawn(24, 24, [](QPainter& p) {
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
    });
}

// Two curved arrows chasing each other around a small camera body.
QImage switchCamera(const QColor& colour) {
    return drawn(24, 24, [&](QPainter& p) {
        p.setPen(QPen(colour, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 7, 16, 11), 2.5, 2.5);
        p.drawRect(QRectF(9, 5, 6, 2));
        p.drawArc(QRectF(8, 9, 8, 8), 30 * 16, 150 * 16);
        p.drawArc(QRectF(8, 9, 8, 8), 210 * 16, 150 * 16);
        p.setBrush(colour);
        QPainterPath head;
        head.moveTo(16.6, 11.4);
        head.lineTo(14.2, 11.6);
        head.lineTo(16.2, 9.4);
        head.closeSubpath();
        p.drawPath(head);
    });
}

// The speech bubble behind the liveness prompt: a white rounded box with a tail on the left.
QImage messageBubble() {
    return drawn(296, 105, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 40));
        p.drawRoundedRect(QRectF(6, 8, 288, 94), 18, 18);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(4, 4, 288, 94), 18, 18);
        QPainterPath tail;
        tail.moveTo(40, 97);
        tail.lineTo(30, 104);
        tail.lineTo(56, 97);
        tail.closeSubpath();
        p.drawPath(tail);
    });
}

// A friendly assistant's face in a green disc.
QImage avatar() {
    return drawn(78, 78, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xE6, 0xF4, 0xEE));
        p.drawEllipse(QRectF(2, 2, 74, 74));
        p.setBrush(kGreen);
        p.drawEllipse(QRectF(24, 14, 30, 30));
        QPainterPath body;
        body.moveTo(14, 68);
        body.quadTo(39, 30, 64, 68);
        body.closeSubpath();
        p.drawPath(body);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(33, 28), 2.6, 2.6);
        p.drawEllipse(QPointF(45, 28), 2.6, 2.6);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(32, 28, 14, 10), 200 * 16, 140 * 16);
    });
}

// The face frame over the liveness preview: the screen darkened around an oval opening,
// drawn for a 390 × 844 screen and stretched to the screen's width.
QImage faceFrame() {
    return drawn(390, 844, [](QPainter& p) {
        QPainterPath shade;
        shade.addRect(QRectF(0, 0, 390, 844));
        const QRectF oval(55, 220, 280, 370);
        QPainterPath hole;
        hole.addEllipse(oval);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawPath(shade.subtracted(hole));
        p.setPen(QPen(Qt::white, 3, Qt::DashLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(oval);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    bool ok = true;
    ok &= shutter(kGreen, Qt::white).save(out.filePath("ic_capture_green.png"));
    ok &= shutter(kGrey, QColor(0xD0, 0xD0, 0xD0)).save(out.filePath("ic_capture_disabled.png"));
    ok &= backArrow().save(out.filePath("ic_back_capture.png"));
    ok &= closeCross().save(out.filePath("ic_x.png"));
    ok &= switchCamera(Qt::white).save(out.filePath("ic_switch_camera_white.png"));
    ok &= messageBubble().save(out.filePath("bg_liveness_msg.png"));
    ok &= avatar().save(out.filePath("ic_liveness_avatar_1.png"));
    ok &= faceFrame().save(out.filePath("liveness_face_bg.png"));
    return ok ? 0 : 1;
}
