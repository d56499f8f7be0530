#include "apis/upload_request.h"

#include <QFile>
#include <QRandomGenerator>
#include <QUrl>

namespace onboarding {

namespace {

// Letters and digits only, so that the header needs no quoting.
QByteArray newBoundary() {
    QByteArray boundary = "----onboarding";
    for (int i = 0; i < 4; ++i) {
        boundary += QByteArray::number(QRandomGenerator::global()->generate(), 16);
    }
    return boundary;
}

}  // namespace

QNetworkRequest makeRequest(const QString& address, const HeaderMap& headers,
                            const QString& contentType) {
    QNetworkRequest request{QUrl(address)};
    for (const auto& [name, value] : headers) {
        const bool isContentType = name == QLatin1String("Content-Type");
        QByteArray bytes = (isContentType ? contentType : value).toUtf8();
        // Qt drops a header whose value is a null array; an unset setting is still sent, empty.
        if (bytes.isNull()) {
            bytes = QByteArray("", 0);
        }
        request.setRawHeader(name.toUtf8(), bytes);
    }
    return request;
}

SingleFileUpload singleFilePart(const QByteArray& field, const QString& fileName,
                                const QByteArray& partContentType, QByteArray content) {
    const QByteArray boundary = newBoundary();
    // The form Qt's own multipart writer gives: the boundary line, the part's headers, a blank
    // line, the file, then the closing boundary.
    QByteArray head = "--" + boundary + "\r\n";
    head += "Content-Disposition: form-data; name=\"" + field + "\"; filename=\"" +
            fileName.toUtf8() + "\"\r\n";
    head += "Content-Type: " + partContentType + "\r\n\r\n";
    const QByteArray tail = "\r\n--" + boundary + "--\r\n";
    return {{head, std::move(content), tail},
            QStringLiteral("multipart/form-data; boundary=") + QString::fromLatin1(boundary)};
}

std::optional<QByteArray> readWholeFile(const QString& filePath, qint64 limit, QString* error) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the file to upload: ") + file.errorString();
        return std::nullopt;
    }
    const auto tooLarge = [&] {
        *error = QStringLiteral("the file to upload is larger than %1 bytes").arg(limit);
        return std::nullopt;
    };
    if (file.size() > limit) {
        return tooLarge();
    }
    // Read at most one byte past the limit: a file that grew since its size was asked is
    // still refused, not read whole.
    QByteArray content = file.read(limit + 1);
    if (content.size() > limit) {
        return tooLarge();
    }
    return content;
}

}  // namespace onboarding
