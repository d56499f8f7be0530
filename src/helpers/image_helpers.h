// Picture sizes that the card uploads need.
#pragma once

#include <QImage>
#include <QImageIOHandler>

namespace onboarding {

class ImageHelpers {
public:
    // Turns the picture upright by its orientation tag, then scales it up with nearest-neighbour
    // sampling: to width 480 when it is narrower (even if already taller than 480), else to
    // height 480 when it is lower; the other side in proportion, cut to whole pixels. A picture
    // at least 480 × 480 comes back unchanged.
    static QImage resizeImageToMinimumWidthHeight(
        const QImage& picture,
        QImageIOHandler::Transformations orientation = QImageIOHandler::TransformationNone);

    // The picture turned upright by an orientation tag as a JPEG's EXIF data gives it.
    static QImage upright(const QImage& picture, QImageIOHandler::Transformations orientation);
};

}  // namespace onboarding
