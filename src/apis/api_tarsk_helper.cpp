/*
 * Sends pictures and liveness videos to the separately configured Tarsk service as single-file
 * multipart posts. Both upload overloads and uploadVideo funnel into send, which reads the file,
 * checks the address, builds the part for its kind and starts the exchange. Its callback turns
 * time-outs and failures into local 408 answers, so callers get an HttpAnswer in every case except
 * an unreadable file. Headers carry the tokens from AppConfig. A toast appears only for a picture
 * time-out on a screen still mounted.
 */
#include "apis/api_tarsk_helper.h"

#include <QPointer>
#include <QUrl>

#include "apis/api_helper.h"
#include "apis/http_exchange.h"
#include "apis/log_masking.h"
#include "apis/upload_request.h"
#include "helpers/app_config.h"
#include "helpers/console_log.h"
#include "helpers/mounted.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"

namespace onboarding {

// StrictMode rejects invalid characters, and the scheme and host tests reject relative or hostless
// addresses; an empty configured URL fails the scheme test.
bool isAbsoluteHttpsAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

// A missing tarskUrl setting becomes the empty text, which the address check in send then refuses.
QString ApiTarskHelper::getUrl() const {
    return AppConfig::instance().tarskUrl().value_or(QString());
}

// Missing tokens are sent as empty values, in this fixed order.
HeaderMap ApiTarskHelper::getHeaderFileUPload() const {
    const AppConfig& config = AppConfig::instance();
    return {
        {QStringLiteral("Content-Type"), QStringLiteral("multipart/form-data")},
        {QStringLiteral("TokenKey"), config.tarskTokenKey().value_or(QString())},
        {QStringLiteral("x-csrf-token"), config.tarskXCsrfToken().value_or(QString())},
        {QStringLiteral("ChannelType"), QStringLiteral("Web")},
    };
}

void ApiTarskHelper::upload(QWidget* context, const QString& path, const QString& filePath,
                            const QString& name, ApiCallback<HttpAnswer> done) const {
    // The screen is both the owner that bounds the callback and the toast target.
    send(Kind::picture, context, context, path, filePath, name, std::move(done));
}

void ApiTarskHelper::upload(QObject* owner, QWidget* screen, const QString& path,
                            const QString& filePath, const QString& name,
                            ApiCallback<HttpAnswer> done) const {
    send(Kind::picture, owner, screen, path, filePath, name, std::move(done));
}

void ApiTarskHelper::uploadVideo(QObject* context, const QString& path, const QString& filePath,
                                 ApiCallback<HttpAnswer> done) const {
    // Videos pass no toast target and an empty name, because the video's file name comes from the
    // platform.
    send(Kind::video, context, nullptr, path, filePath, {}, std::move(done));
}

void ApiTarskHelper::send(Kind kind, QObject* context, QWidget* toastContext, const QString& path,
                          const QString& filePath, const QString& name,
                          ApiCallback<HttpAnswer> done) const {
    const QString base = getUrl();
    const QString address = base + path;
    if (kind == Kind::picture) {
        consoleLog(QStringLiteral("url: ") + loggableText(address));
    }
    const HeaderMap headerMap = getHeaderFileUPload();
    QString readError;
    // The file is read before the address check, so an unreadable file reports a file error even
    // when the address is invalid.
    const std::optional<QByteArray> content = readWholeFile(
        filePath, kind == Kind::picture ? kPictureFileLimit : kVideoFileLimit, &readError);
    if (!content) {
        done(ApiError(ApiError::Kind::file, readError));
        return;
    }
    // Only a host-given https address may receive the host's tokens.
    if (!isAbsoluteHttpsAddress(base) || !isAbsoluteHttpsAddress(address)) {
        // Both the base and the full address must pass, so a valid base joined to a path that
        // breaks the URL still stops here. The caller then gets the local failure answer, not an
        // error.
        consoleLog(
            QStringLiteral("===> API_ERROR: the Tarsk address is not an absolute https "
                           "address; nothing was sent"));
        done(syntheticAnswer(kFailureBody));
        return;
    }
    const bool ios = PlatformServices::current().isIOS();
    SingleFileUpload upload;
    // Pictures go as the part image with .jpeg appended to name. Videos go as the part video, with
    // the name and type chosen by platform.
    if (kind == Kind::picture) {
        upload = singleFilePart("image", name + QStringLiteral(".jpeg"), "image/jpeg", *content);
        consoleLog(QStringLiteral("===API_REQUEST upload image: ") + loggableText(address));
    } else {
        upload = singleFilePart(
            "video", ios ? QStringLiteral("livenss.mov") : QStringLiteral("liveness.mp4"),
            ios ? "file/mov" : "file/mp4", *content);
        consoleLog(QStringLiteral("===> API_REQUEST: ") + loggableText(address));
    }
    // screen is null for videos, so the time-out toast never fires for them.
    QPointer<QWidget> screen(toastContext);
    HttpExchange::start(
        context, HttpExchange::Verb::post, makeRequest(address, headerMap, upload.contentType),
        upload.body, {.whole = kUploadTimeout},
        [kind, screen, done = std::move(done)](HttpExchange::Outcome outcome, HttpAnswer answer,
                                               QString error) {
            // On a time-out the caller always receives kTimeoutBody. The toast is added only for a
            // picture whose screen still exists and is mounted.
            if (outcome == HttpExchange::Outcome::timedOut) {
                // Not on whatever shows once the screen has gone.
                if (kind == Kind::picture && screen && isMounted(screen)) {
                    ToastHelper::showError(screen, kTimeoutMessage);
                }
                done(syntheticAnswer(kTimeoutBody));
                return;
            }
            // A failure shows no toast. It logs the error and answers with kFailureBody, the same
            // body a refused address gets.
            if (outcome == HttpExchange::Outcome::failed) {
                consoleLog(QStringLiteral("===> API_ERROR: ") + error);
                done(syntheticAnswer(kFailureBody));
                return;
            }
            consoleLog((kind == Kind::picture ? QStringLiteral("===API_RESPONSE: ")
                                              : QStringLiteral("===> API_RESPONSE: ")) +
                       maskedBody(answer.body));
            // Any HTTP answer, whatever its status, goes through unchanged, and the caller judges
            // the status itself.
            done(std::move(answer));
        });
}

}  // namespace onboarding
