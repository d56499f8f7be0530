// Writing the capture mode's pictures into the module's private folder under their fixed names.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace onboarding {

// JPEG at quality 100; empty for a null picture or a failed encoding.
QByteArray encodeJpegFull(const QImage& picture);
// Writes and flushes the bytes to the private folder's `fixedName` ("/front.jpg"), replacing
// the previous file; the absolute path, or empty when nothing could be written.
QString writeCaptureFile(const QString& fixedName, const QByteArray& bytes);

}  // namespace onboarding
