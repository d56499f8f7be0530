/*
 * Puts a tagged picture upright, then enlarges it so that neither side stays below kMinimum.
 * resizeImageToMinimumWidthHeight calls upright first, so the size checks see the turned sides,
 * and a null picture passes through untouched.
 */
#include "helpers/image_helpers.h"

#include <QTransform>

namespace onboarding {
namespace {
constexpr int kMinimum = 480;
}

QImage ImageHelpers::upright(const QImage& picture, QImageIOHandler::Transformations orientation) {
    if (orientation == QImageIOHandler::TransformationNone) {
        return picture;
    }
    // Rotate270 sets the mirror, flip and rotate-90 bits together, so it is matched exactly and
    // done as one turn instead of through the mirroring path below.
    if (orientation == QImageIOHandler::TransformationRotate270) {
        return picture.transformed(QTransform().rotate(270));
    }
    QImage turned = picture.mirrored(orientation & QImageIOHandler::TransformationMirror,
                                     orientation & QImageIOHandler::TransformationFlip);
    if (orientation & QImageIOHandler::TransformationRotate90) {
        turned = turned.transformed(QTransform().rotate(90));
    }
    return turned;
}

QImage ImageHelpers::resizeImageToMinimumWidthHeight(const QImage& picture,
                                                     QImageIOHandler::Transformations orientation) {
    const QImage image = upright(picture, orientation);
    if (image.isNull()) {
        return image;
    }
    if (image.width() < kMinimum) {
        // Widened to 64 bits so that height × 480 cannot overflow. For example, 300 × 200 becomes
        // 480 × 320, and its height stays below 480 because this branch returns at once.
        const int height =
            static_cast<int>(static_cast<qint64>(image.height()) * kMinimum / image.width());
        return image.scaled(kMinimum, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    if (image.height() < kMinimum) {
        const int width =
            static_cast<int>(static_cast<qint64>(image.width()) * kMinimum / image.height());
        return image.scaled(width, kMinimum, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    return image;
}

}  // namespace onboarding
