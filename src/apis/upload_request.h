// Pieces shared by both clients: requests with ordered headers and one-file multipart bodies.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QNetworkRequest>
#include <QString>
#include <optional>

#include "apis/api_result.h"

namespace onboarding {

// The request with the headers in the map's order; "Content-Type" takes `contentType`, which
// carries what the wire needs beyond the map's value (charset, multipart boundary).
QNetworkRequest makeRequest(const QString& address, const HeaderMap& headers,
                            const QString& contentType);

struct SingleFileUpload {
    // The multipart body in three pieces, sent one after another: the part's head, the file
    // as it was read, the closing boundary (the file is never copied to join them).
    QByteArrayList body;
    QString contentType;  // "multipart/form-data; boundary=…"
};

SingleFileUpload singleFilePart(const QByteArray& field, const QString& fileName,
                                const QByteArray& partContentType, QByteArray content);

// The most an upload's file may hold, by kind: far above what the camera makes (a card still
// of a few MiB, an 8-second video of some tens), far below what would strain a phone's memory.
inline constexpr qint64 kPictureFileLimit = 20 * 1024 * 1024;
inline constexpr qint64 kVideoFileLimit = 100 * 1024 * 1024;

// The whole file, or none with `error` set; a file of more than `limit` bytes is refused
// before it is read.
std::optional<QByteArray> readWholeFile(const QString& filePath, qint64 limit, QString* error);

}  // namespace onboarding
