// Reads a raw camera frame back into a picture the way the verification engine does (its
// full-range colour formula, rounded halves away from zero), honouring the planes' strides, so
// that the tests can compare what a camera delivered with what it filmed.
#pragma once

#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "platform/camera/camera_frame.h"

namespace camera_test {

inline int channel(double value) {
    return std::clamp(int(std::round(value)), 0, 255);
}

inline QRgb yuvToRgb(int y, int u, int v) {
    const double r = y + (v * 1436) / 1024.0 - 179;
    const double g = y - (u * 46549) / 131072.0 + 44 - (v * 93604) / 131072.0 + 91;
    const double b = y + (u * 1814) / 1024.0 - 227;
    return qRgb(channel(r), channel(g), channel(b));
}

inline QImage readFrame(const platform::CameraImage& frame) {
    QImage out(frame.width, frame.height, QImage::Format_RGB32);
    if (frame.format == platform::ImageFormatGroup::bgra8888) {
        const auto& p = frame.planes.at(0);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const std::uint8_t* px = p.data() + y * p.bytesPerRow + x * 4;
                out.setPixel(x, y, qRgb(px[2], px[1], px[0]));
            }
        }
        return out;
    }
    const auto& luma = frame.planes.at(0);
    const auto& u = frame.planes.at(1);
    const auto& v = frame.planes.at(2);
    const int pixelStride = u.bytesPerPixel.value_or(1);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const int c = pixelStride * (x / 2) + u.bytesPerRow * (y / 2);
            out.setPixel(x, y,
                         yuvToRgb(luma.data()[y * luma.bytesPerRow + x], u.data()[c], v.data()[c]));
        }
    }
    return out;
}

// Turns a frame read in the sensor's orientation upright, as the engine does on Android.
inline QImage upright(const QImage& picture, int sensorOrientation) {
    return picture.transformed(QTransform().rotate(sensorOrientation));
}

// The mean absolute difference per channel of two pictures of the same size.
inline double meanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return 255;
    }
    double sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    }
    return sum / (3.0 * a.width() * a.height());
}

// Four flat quarters of distinct colours: a wrong turn, mirror or channel order shows at once.
inline QImage quarters(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            picture.setPixel(x, y,
                             !bottom ? (right ? qRgb(30, 200, 60) : qRgb(220, 40, 40))
                                     : (right ? qRgb(240, 220, 30) : qRgb(40, 60, 210)));
        }
    }
    return picture;
}

}  // namespace camera_test
