// The client of the bank's online-channel (Tarsk) service, used by the capture mode. Stateless:
// make one per upload. Address and tokens come from the host through `AppConfig`; the tokens are
// sent as headers and never logged.
#pragma once

#include <QString>
#include <QWidget>

#include "apis/api_result.h"
#include "helpers/clock.h"

namespace onboarding {

class ApiTarskHelper {
public:
    // From the start of an upload to the end of its answer.
    static constexpr Milliseconds kUploadTimeout{240'000};

    static inline const QByteArray kTimeoutBody =
        QByteArrayLiteral(R"({"statusCode": -1, "statusMessage": "Timed out"})");
    static inline const QByteArray kFailureBody =
        QByteArrayLiteral(R"({"statusCode": -2, "statusMessage": "Something went wrong"})");
    static inline const QString kTimeoutMessage = QStringLiteral("Timed out");

    // The host's address, or the empty text.
    QString getUrl() const;
    HeaderMap getHeaderFileUPload() const;

    // One card picture as the part "image", file name `name` + ".jpeg".
    void upload(QWidget* context, const QString& path, const QString& filePath, const QString& name,
                ApiCallback<HttpAnswer> done) const;
    // The same for an upload that outlives its screen: `owner` bounds the callback's lifetime,
    // and the time-out toast shows on `screen` while it is on a navigator.
    void upload(QObject* owner, QWidget* screen, const QString& path, const QString& filePath,
                const QString& name, ApiCallback<HttpAnswer> done) const;
    // The face video as the part "video". `context` only bounds the callback's lifetime.
    void uploadVideo(QObject* context, const QString& path, const QString& filePath,
                     ApiCallback<HttpAnswer> done) const;

private:
    enum class Kind { picture, video };
    void send(Kind kind, QObject* context, QWidget* toastContext, const QString& path,
              const QString& filePath, const QString& name, ApiCallback<HttpAnswer> done) const;
};

// True for an absolute https address with a host: the only kind the Tarsk client sends to.
bool isAbsoluteHttpsAddress(const QString& address);

}  // namespace onboarding
