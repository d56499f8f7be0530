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

QImage uploadPicture(const QImage& picture) {
    return ImageHelpers::resizeImageToMinimumWidthHeight(picture);
}

void sendCardSide(QObject* owner, QWidget* screen, const CardSideUpload& side,
                  const QByteArray& jpeg, std::function<void(const QString& path)> written,
                  std::function<void(const QString& path, CardSideAnswer)> answered,
                  std::function<void(const QString& failure)> failed) {
    const QString path = writePrivateFile(side.fixedName, jpeg);
    if (path.isEmpty()) {
        failed(capture_texts::pictureNotSaved());
        return;
    }
    written(path);
    const QString logLine = side.logLine;
    ApiTarskHelper().upload(owner, screen, cardParsePath(side.parseType), path, side.partName,
                            [path, logLine, answered = std::move(answered),
                             failed = std::move(failed)](ApiResult<HttpAnswer> result) {
                                if (!result.ok()) {
                                    failed(capture_texts::pictureNotRead());
                                    return;
                                }
                                const HttpAnswer& answer = result.value();
                                CardSideAnswer read;
                                read.httpStatus = answer.statusCode;
                                read.text = answer.body;
                                consoleLog(logLine);
                                consoleLog(maskedBody(answer.body));
                                try {
                                    read.object = parseJsonObject(answer.body);
                                } catch (const DecodeError& error) {
                                    consoleLog(QString::fromStdString(error.what()));
                                    failed(capture_texts::answerNotRead());
                                    return;
                                }
                                answered(path, std::move(read));
                            });
}

}  // namespace onboarding
