// Pieces shared by both clients: requests with ordered headers and one-file multipart bodies.
#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <optional>

#include "apis/api_result.h"

class QHttpMultiPart;

namespace onboarding {

// The request with the headers in the map's order; "Content-Type" takes `contentType`, which
// carries what the wire needs beyond the map's value (charset, multipart boundary).
QNetworkRequest makeRequest(const QString& address, const HeaderMap& headers,
                            const QString& contentType);

struct SingleFileUpload {
    QHttpMultiPart* body = nullptr;  // owned by whoever sends it
    QString contentType;             // "multipart/form-data; boundary=…"
};

SingleFileUpload singleFilePart(const QByteArray& field, const QString& fileName,
                                const QByteArray& partContentType, const QByteArray& content);

// The whole file, or none with `error` set.
std::optional<QByteArray> readWholeFile(const QString& filePath, QString* error);

}  // namespace onboarding
