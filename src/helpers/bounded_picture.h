// Pictures that come from outside the module (a card product's picture from the service, the
// partner's logo from the host's address), decoded within bounds: the size the file declares is
// read from its header before any pixel, a picture declaring more than the bounds (or no size)
// is not decoded at all, and one larger than where it is shown is kept no larger than that. A
// small file may declare a huge picture, whose pixels would take gigabytes and seconds.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <functional>

namespace onboarding {

// Far past what a phone screen shows (a few hundred pixels a side, a thousand or two at most).
inline constexpr int kLargestPictureSide = 4096;
inline constexpr qint64 kLargestPicturePixels = 4096LL * 2048;
// Where a picture is shown, its pixels are counted at most at this screen density.
inline constexpr qreal kLargestPictureDensity = 3.0;

struct BoundedPicture {
    enum class Outcome { decoded, tooLarge, unreadable };
    Outcome outcome = Outcome::unreadable;
    QImage image;  // null unless decoded
};

// The picture in `body`, no larger than `shownIn` as `fit` fits it there (covering it or inside
// it). Safe to call on any thread.
BoundedPicture decodeBoundedPicture(const QByteArray& body, const QSize& shownIn,
                                    Qt::AspectRatioMode fit);

// The same, off the UI loop: the pictures are decoded on a worker of their own, one at a time,
// so that large ones neither stall the screen nor sit decoded side by side. `done` runs on the
// UI loop, unless `owner` has gone first.
void decodeBoundedPictureInBackground(QObject* owner, QByteArray body, const QSize& shownIn,
                                      Qt::AspectRatioMode fit,
                                      std::function<void(BoundedPicture)> done);

}  // namespace onboarding
