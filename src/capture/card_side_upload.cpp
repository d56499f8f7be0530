/*
 * Uploads one card side and reads the answer. sendCardSide writes the JPEG to a private file,
 * uploads it to the Tarsk parse path for the side's parse type and passes the body to
 * readCardSideAnswer. Exactly one of `failed` or `answered` ends each attempt. `written` runs only
 * when the file was stored.
 */
#include "capture/card_side_upload.h"

#include <QPointer>

#include "apis/api_tarsk_helper.h"
#include "apis/log_masking.h"
#include "capture/capture_host.h"
#include "capture/capture_texts.h"
#include "helpers/console_log.h"
#include "helpers/image_helpers.h"
#include "helpers/picture_file.h"

namespace onboarding {

// `error` must not be null; it is written only on failure.
std::optional<CardSideAnswer> readCardSideAnswer(int httpStatus, const QByteArray& body,
                                                 QString* error) {
    CardSideAnswer read;
    read.httpStatus = httpStatus;
    read.text = body;
    try {
        read.object = parseJsonObject(body);
    } catch (const DecodeError& decodeError) {
        *error = QString::fromStdString(decodeError.what());
        return std::nullopt;
    }
    return read;
}

QImage uploadPicture(const QImage& picture) {
    return ImageHelpers::resizeImageToMinimumWidthHeight(picture);
}

void sendCardSide(QObject* owner, QWidget* screen, const CardSideUpload& side,
                  const QByteArray& jpeg, std::function<void(const QString& path)> written,
                  std::function<void(const QString& path, CardSideAnswer)> answered,
                  std::function<void(const QString& failure)> failed) {
    // An empty path means the write failed: the side is not sent and `written` never runs.
    const QString path = writePrivateFile(side.fixedName, jpeg);
    if (path.isEmpty()) {
        failed(capture_texts::pictureNotSaved());
        return;
    }
    written(path);
    // Copied so the callback does not depend on `side` outliving this call.
    const QString logLine = side.logLine;
    ApiTarskHelper().upload(owner, screen, cardParsePath(side.parseType), path, side.partName,
                            [path, logLine, answered = std::move(answered),
                             failed = std::move(failed)](ApiResult<HttpAnswer> result) {
                                // A failed request gives pictureNotRead, whatever the cause.
                                if (!result.ok()) {
                                    failed(capture_texts::pictureNotRead());
                                    return;
                                }
                                const HttpAnswer& answer = result.value();
                                consoleLog(logLine);
                                // Only a masked form of the body goes to the log.
                                consoleLog(maskedBody(answer.body));
                                QString error;
                                std::optional<CardSideAnswer> read =
                                    readCardSideAnswer(answer.statusCode, answer.body, &error);
                                // A body that is not a JSON object, such as "<html>", ends in
                                // answerNotRead, and `answered` is not called.
                                if (!read) {
                                    consoleLog(error);
                                    failed(capture_texts::answerNotRead());
                                    return;
                                }
                                answered(path, std::move(*read));
                            });
}

}  // namespace onboarding
