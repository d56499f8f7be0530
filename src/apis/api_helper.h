// The client of the bank's onboarding service. Stateless: make one per exchange.
//
// Every exchange reads the settings and the session token anew, appends the caller's path to
// the base address unchanged, bounds itself in time, logs its lines (secrets masked, headers
// never) and shows the error toasts on the caller's context. Results arrive on the UI loop
// through the callback, unless the context has gone or left the navigator by then.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "apis/api_result.h"
#include "helpers/clock.h"

namespace onboarding {

class ApiHelper {
public:
    // A JSON exchange as a whole, and the reading of a picture upload's answer.
    static constexpr Milliseconds kJsonTimeout{60'000};
    static constexpr Milliseconds kUploadReadTimeout{60'000};
    // The video upload up to its answer, and the ceiling of a picture upload, whose sending
    // has no limit of its own.
    static constexpr Milliseconds kVideoTimeout{120'000};
    static constexpr Milliseconds kUploadDeadline{120'000};

    static inline const QString kRetryLaterMessage =
        QStringLiteral("Đã có lỗi xảy ra vui lòng thử lại sau");
    static inline const QString kRetryMessage =
        QStringLiteral("Đã có lỗi xảy ra, vui lòng thử lại");

    // The local answers, byte for byte as the callers expect them (UTF-8 source text).
    static inline const QByteArray kTimeoutBody = QByteArrayLiteral(
        R"({"status": "FAIL", "path": "", "requestId": "", )"
        R"("message": "Không thể kết nối được máy chủ, vui lòng thử lại sau", "code": "TIMED_OUT"})");
    static inline const QByteArray kVideoTimeoutBody = QByteArrayLiteral(
        R"({"status":"TIMED_OUT","code":"408","message":"Time out","path":"","requestId":"",)"
        R"("data":{"issueDate":"FAIL","issueLoc":""}})");
    static inline const QByteArray kVideoFailureBody = QByteArrayLiteral(
        R"({"status":"SOMETHING_WENT_WRONG","code":"408","message":"Đã có lỗi xảy ra, vui lòng thử lại",)"
        R"("path":"","requestId":"","data":{"issueDate":"FAIL","issueLoc":""}})");

    // The base address by the "env" setting, ending with "/".
    QString getUrl() const;
    // The session token, or the empty text.
    QString getJWT() const;
    HeaderMap getHeader() const;
    HeaderMap getHeaderFileUPload() const;

    void get(QWidget* context, const QString& path, ApiCallback<HttpAnswer> done) const;
    // As `get`, but the answer (a whole province tree) is not logged.
    void getNoLog(QWidget* context, const QString& path, ApiCallback<HttpAnswer> done) const;
    void post(QWidget* context, const QString& path, const std::optional<QString>& body,
              ApiCallback<HttpAnswer> done) const;
    // One card picture as the part "file", file name `name` + ".jpeg".
    void upload(QWidget* context, const QString& path, const QString& filePath, const QString& name,
                ApiCallback<HttpAnswer> done) const;
    // Where an upload's error toast goes, asked once its answer (or its failure) has come:
    // nowhere when it gives none.
    using ToastScreen = std::function<QWidget*()>;
    // The same for an upload that outlives its screen: `owner` bounds the callback's lifetime,
    // and the error toast shows where `toastScreen` says at the end, so that an answer that no
    // longer counts for its screen shows nothing.
    void upload(QObject* owner, ToastScreen toastScreen, const QString& path,
                const QString& filePath, const QString& name, ApiCallback<HttpAnswer> done) const;
    // The liveness video. `context` only bounds the callback's lifetime; nothing is shown.
    void uploadVideo(QObject* context, const QString& filePath, ApiCallback<HttpAnswer> done) const;

    // Logs the address, shows the error toast and returns the local 408 answer.
    HttpAnswer handleTimeout(QWidget* context, const QString& address) const;

    // Whether this client has shown its error toast for that failure of an exchange: it shows
    // it once for every exchange that ends without a usable answer (a failed connection or
    // secure channel, a body of `get`, `getNoLog` or `post` that is no envelope), as for a
    // time-out, so its callers add none of their own.
    static bool hasShownToastFor(const ApiError& error) {
        return error.kind() == ApiError::Kind::transport ||
               error.kind() == ApiError::Kind::decoding;
    }

private:
    HeaderMap headers(const QString& contentType) const;
    void getWith(QWidget* context, const QString& path, bool logAnswer,
                 ApiCallback<HttpAnswer> done) const;
};

// A local answer: status 408, no headers, the given body.
HttpAnswer syntheticAnswer(const QByteArray& body);

}  // namespace onboarding
