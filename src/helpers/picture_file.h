// The pictures the module sends and hands over: JPEG at full quality, written whole under a
// fixed name in the module's private folder.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace onboarding {

// Baseline JPEG at quality 100; empty for a null picture or a failed encoding.
QByteArray encodeJpeg(const QImage& picture);

// Writes the bytes under their fixed name in the module's folder ("/front.jpg") and flushes
// them to storage. They go to a new file that then replaces the old name, so a half-written
// picture is never sent and a link planted under that name is replaced, not followed. The
// absolute path, or empty when there is nothing to write or nothing could be written.
QString writePrivateFile(const QString& fixedName, const QByteArray& bytes);

}  // namespace onboarding
