/*
 * Decodes outside pictures within bounds: checks the header's declared size before any pixel and
 * downscales while decoding. This runs either on the calling thread or on a one-thread pool whose
 * result comes back through a future watcher.
 */
#include "helpers/bounded_picture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <memory>

namespace onboarding {
namespace {

// Created on first use, and again if the application has deleted it; one thread means pictures
// decode strictly one after another.
QThreadPool& decoders() {
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(1);
    }
    return *pool;
}

}  // namespace

BoundedPicture decodeBoundedPicture(const QByteArray& body, const QSize& shownIn,
                                    Qt::AspectRatioMode fit) {
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize declared = reader.size();
    if (!declared.isValid()) {
        return {BoundedPicture::Outcome::unreadable, {}};
    }
    // Each side may be at most 4096 and the area at most 8,388,608 pixels: 4096 by 3000 passes
    // both side checks, but its 12,288,000 pixels make it tooLarge.
    if (declared.width() > kLargestPictureSide || declared.height() > kLargestPictureSide ||
        qint64(declared.width()) * declared.height() > kLargestPicturePixels) {
        return {BoundedPicture::Outcome::tooLarge, {}};
    }
    // For 2000 by 1000 shown in 400 by 400, keeping the aspect ratio gives 400 by 200 and
    // expanding gives 800 by 400; the reader scales only down, never up.
    const QSize shown = declared.scaled(shownIn, fit);
    if (shown.width() < declared.width()) {
        reader.setScaledSize(shown);
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return {BoundedPicture::Outcome::unreadable, {}};
    }
    return {BoundedPicture::Outcome::decoded, std::move(image)};
}

void decodeBoundedPictureInBackground(QObject* owner, QByteArray body, const QSize& shownIn,
                                      Qt::AspectRatioMode fit,
                                      std::function<void(BoundedPicture)> done) {
    auto promise = std::make_shared<QPromise<BoundedPicture>>();
    // The watcher belongs to the owner: a picture decoded after the owner has gone is dropped
    // with it.
    auto* watcher = new QFutureWatcher<BoundedPicture>(owner);
    QObject::connect(
        watcher, &QFutureWatcherBase::finished, owner, [watcher, done = std::move(done)] {
            watcher->deleteLater();
            // Without a result the caller gets a default record, whose outcome is unreadable.
            done(watcher->future().resultCount() > 0 ? watcher->result() : BoundedPicture{});
        });
    watcher->setFuture(promise->future());
    decoders().start([promise, body = std::move(body), shownIn, fit] {
        promise->start();
        promise->addResult(decodeBoundedPicture(body, shownIn, fit));
        promise->finish();
    });
}

}  // namespace onboarding
