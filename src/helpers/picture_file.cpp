/*
 * Encodes pictures as full-quality baseline JPEG in memory, and saves bytes through QSaveFile
 * under a fixed name in the current private folder.
 */
#include "helpers/picture_file.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>

#include "helpers/private_folder.h"

namespace onboarding {

QByteArray encodeJpeg(const QImage& picture) {
    QByteArray bytes;
    if (picture.isNull()) {
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(100);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(picture)) {
        bytes.clear();
    }
    return bytes;
}

QString writePrivateFile(const QString& fixedName, const QByteArray& bytes) {
    const QString path = PrivateFolder::file(fixedName);
    if (path.isEmpty() || bytes.isEmpty()) {
        return {};
    }
    QSaveFile file(path);
    // A short write or a failed commit returns empty and leaves any old file under that name in
    // place, since QSaveFile replaces the name only on commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        return {};
    }
    return path;
}

}  // namespace onboarding
