/*
 * Builds requests to the onboarding service from the current settings and session token and sends
 * them through HttpExchange, calling the caller's callback once per exchange. Each call takes
 * getUrl plus the path as the address and headers for the ordered header list, then starts the
 * exchange with its time bounds. The completion lambda first handles time-outs and failures
 * through settledWithoutAnswer, and for JSON calls then decodes the envelope through envelopeOf
 * before passing the answer on. Lambdas capture a copy of the helper and a QPointer or lookup for
 * the screen. Video uploads show no toasts and answer every failure with a local 408 body.
 */
#include "apis/api_helper.h"

#include "apis/http_exchange.h"
#include "apis/log_masking.h"
#include "apis/models/response/base_response_model.h"
#include "apis/upload_request.h"
#include "helpers/app_config.h"
#include "helpers/app_data.h"
#include "helpers/console_log.h"
#include "helpers/deployment_settings.h"
#include "helpers/platform_services.h"
#include "helpers/toast_helper.h"

namespace onboarding {

namespace {

// The clientId header value is chosen by platform: iOS gets the ios form, every other platform the
// android one.
QString clientId() {
    return PlatformServices::current().isIOS() ? QStringLiteral("MOBILE_KIRA/ios")
                                               : QStringLiteral("MOBILE_KIRA/android");
}

// The customer hears of every exchange that ends without a usable answer, whatever the reason,
// unless there is no screen left to tell it on (an upload whose answer no longer counts).
void showRetryLaterToast(QWidget* screen) {
    // A null screen skips the toast but the callers still call done. The screen is null when the
    // QPointer's widget was destroyed or a ToastScreen returned nullptr.
    if (screen) {
        ToastHelper::showError(screen, ApiHelper::kRetryLaterMessage);
    }
}

// What a JSON exchange or a picture upload does without an answer: the local 408 after a
// time-out, the error otherwise. False when there is an answer to look at.
bool settledWithoutAnswer(const ApiHelper& helper, QWidget* screen, const QString& address,
                          HttpExchange::Outcome outcome, const QString& error,
                          const ApiCallback<HttpAnswer>& done) {
    // On a time-out the callback receives the synthetic 408 answer, not an error, so callers see
    // an ordinary answer carrying kTimeoutBody.
    if (outcome == HttpExchange::Outcome::timedOut) {
        done(helper.handleTimeout(screen, address));
        return true;
    }
    // A transport failure becomes an ApiError of kind transport carrying the exchange's error
    // text. hasShownToastFor counts that kind as already toasted, so the toast must be shown here.
    if (outcome == HttpExchange::Outcome::failed) {
        showRetryLaterToast(screen);
        done(ApiError(ApiError::Kind::transport, error));
        return true;
    }
    // Any other outcome means an HTTP answer arrived, whatever its status, and the caller goes on
    // to inspect it.
    return false;
}

// The answer's envelope; a body that is no envelope fails the exchange.
std::optional<BaseResponseModel> envelopeOf(QWidget* screen, const HttpAnswer& answer,
                                            const ApiCallback<HttpAnswer>& done) {
    // parseJsonObject and fromJson report bad input by throwing DecodeError. Catching it turns a
    // malformed or non-envelope body into one decoding error for the callback, after the toast.
    try {
        return BaseResponseModel::fromJson(parseJsonObject(answer.body));
    } catch (const DecodeError& error) {
        showRetryLaterToast(screen);
        done(ApiError(ApiError::Kind::decoding, QString::fromStdString(error.what())));
        // nullopt tells the caller that done has already run, so it must return without calling it
        // again.
        return std::nullopt;
    }
}

}  // namespace

// Every locally made answer is built here: status 408, an empty header list and the given bytes,
// which are not checked as JSON.
HttpAnswer syntheticAnswer(const QByteArray& body) {
    HttpAnswer answer;
    answer.statusCode = 408;
    answer.body = body;
    return answer;
}

// Only the exact values dev and pilot select the test and pilot addresses. A missing env setting
// becomes the empty text and, like any other value, selects production.
QString ApiHelper::getUrl() const {
    const DeploymentSettings& deployment = DeploymentSettings::current();
    const QString env = AppConfig::instance().env().value_or(QString());
    if (env == QLatin1String("dev")) {
        return deployment.testBaseUrl;
    }
    if (env == QLatin1String("pilot")) {
        return deployment.pilotBaseUrl;
    }
    return deployment.productionBaseUrl;
}

QString ApiHelper::getJWT() const {
    // An absent token reads as the empty text, which headers treats as no session.
    return AppData::instance().getValue<QString>(AppData::kJwt).value_or(QString());
}

// The order of the appends fixes the order the service receives. With a token: Content-Type,
// clientId, partnerCode, campaignCode, deviceType, lang, channel, Authorization. Without one: the
// first four, lang, channel, deviceType. Missing partnerCode or campaignCode settings still go out
// as empty values, and deviceType defaults to MOBILE.
HeaderMap ApiHelper::headers(const QString& contentType) const {
    const AppConfig& config = AppConfig::instance();
    const QString jwt = getJWT();
    const QString deviceType = config.deviceType().value_or(QStringLiteral("MOBILE"));
    HeaderMap map{
        {QStringLiteral("Content-Type"), contentType},
        {QStringLiteral("clientId"), clientId()},
        {QStringLiteral("partnerCode"), config.partnerCode().value_or(QString())},
        {QStringLiteral("campaignCode"), config.campaignId().value_or(QString())},
    };
    if (!jwt.isEmpty()) {
        map.append({QStringLiteral("deviceType"), deviceType});
    }
    map.append({QStringLiteral("lang"), QStringLiteral("vi")});
    map.append({QStringLiteral("channel"), QStringLiteral("SDK")});
    if (jwt.isEmpty()) {
        map.append({QStringLiteral("deviceType"), deviceType});
    } else {
        map.append({QStringLiteral("Authorization"), QStringLiteral("Bearer ") + jwt});
    }
    return map;
}

HeaderMap ApiHelper::getHeader() const {
    return headers(QStringLiteral("application/json"));
}

HeaderMap ApiHelper::getHeaderFileUPload() const {
    return headers(QStringLiteral("multipart/form-data"));
}

// Only the masked address is logged. The returned answer carries kTimeoutBody, an envelope with
// status FAIL and code TIMED_OUT.
HttpAnswer ApiHelper::handleTimeout(QWidget* context, const QString& address) const {
    consoleLog(QStringLiteral("TIMED OUT REQUEST: ") + maskedAddress(address));
    showRetryLaterToast(context);
    return syntheticAnswer(kTimeoutBody);
}

void ApiHelper::get(QWidget* context, const QString& path, ApiCallback<HttpAnswer> done) const {
    getWith(context, path, true, std::move(done));
}

void ApiHelper::getNoLog(QWidget* context, const QString& path,
                         ApiCallback<HttpAnswer> done) const {
    getWith(context, path, false, std::move(done));
}

// get and getNoLog differ only in logAnswer. When it is false the response body is left out of the
// log and the request line is marked.
void ApiHelper::getWith(QWidget* context, const QString& path, bool logAnswer,
                        ApiCallback<HttpAnswer> done) const {
    const QString address = getUrl() + path;
    const HeaderMap headerMap = getHeader();
    consoleLog(
        (logAnswer ? QStringLiteral("API_REQUEST: ") : QStringLiteral("API_REQUEST (no log): ")) +
        maskedAddress(address));
    // The QPointer clears itself if the widget is destroyed before the answer comes, so the toast
    // calls receive null rather than a dangling pointer.
    QPointer<QWidget> screen(context);
    HttpExchange::start(
        context, HttpExchange::Verb::get,
        makeRequest(address, headerMap, QStringLiteral("application/json")), std::nullopt,
        {.whole = kJsonTimeout},
        [helper = *this, screen, address, logAnswer, done = std::move(done)](
            HttpExchange::Outcome outcome, HttpAnswer answer, QString error) {
            if (settledWithoutAnswer(helper, screen, address, outcome, error, done)) {
                return;
            }
            if (logAnswer) {
                consoleLog(QStringLiteral("API_RESPONSE: ") + maskedBody(answer.body));
            }
            const std::optional<BaseResponseModel> envelope = envelopeOf(screen, answer, done);
            if (!envelope) {
                return;
            }
            // A FAIL envelope is not turned into an error: done still receives the raw answer,
            // status code included, and the only extra step is the toast with the service's own
            // message.
            if (envelope->status == QLatin1String("FAIL")) {
                ToastHelper::showError(screen, envelope->message);
            }
            done(std::move(answer));
        });
}

// A missing body sends no payload and a plain application/json type. A present body, even an empty
// one, is logged masked, encoded as UTF-8 and sent as a one-element list.
void ApiHelper::post(QWidget* context, const QString& path, const std::optional<QString>& body,
                     ApiCallback<HttpAnswer> done) const {
    const QString address = getUrl() + path;
    const HeaderMap headerMap = getHeader();
    consoleLog(QStringLiteral("API_REQUEST: ") + maskedAddress(address));
    std::optional<QByteArray> bytes;
    // A text body goes out as UTF-8 and says so.
    QString contentType = QStringLiteral("application/json");
    if (body) {
        consoleLog(QStringLiteral("API_REQUEST: ") + maskedBody(*body));
        bytes = body->toUtf8();
        contentType += QStringLiteral("; charset=utf-8");
    }
    QPointer<QWidget> screen(context);
    HttpExchange::start(
        context, HttpExchange::Verb::post, makeRequest(address, headerMap, contentType),
        bytes ? std::make_optional(QByteArrayList{*std::move(bytes)}) : std::nullopt,
        {.whole = kJsonTimeout},
        [helper = *this, screen, address, done = std::move(done)](
            HttpExchange::Outcome outcome, HttpAnswer answer, QString error) {
            if (settledWithoutAnswer(helper, screen, address, outcome, error, done)) {
                return;
            }
            const std::optional<BaseResponseModel> envelope = envelopeOf(screen, answer, done);
            if (!envelope) {
                return;
            }
            // The response is logged only after decoding succeeds, so a body that is no envelope
            // is never logged here.
            consoleLog(QStringLiteral("API_RESPONSE: ") + maskedBody(answer.body));
            consoleLog(QStringLiteral("API_RESPONSE: ") + loggableText(envelope->message));
            // Unlike get, the status code is checked here. A non-200 answer with a valid envelope
            // gets kRetryMessage, and only a 200 answer with status FAIL shows the service's
            // message. A non-200 answer whose body is no envelope has already ended as a decoding
            // error.
            if (answer.statusCode != 200) {
                ToastHelper::showError(screen, kRetryMessage);
            } else if (envelope->status == QLatin1String("FAIL")) {
                ToastHelper::showError(screen, envelope->message);
            }
            done(std::move(answer));
        });
}

// The screen is wrapped in a QPointer so the toast target is looked up when the answer arrives.
// The same screen is the owner that bounds the callback.
void ApiHelper::upload(QWidget* context, const QString& path, const QString& filePath,
                       const QString& name, ApiCallback<HttpAnswer> done) const {
    QPointer<QWidget> screen(context);
    upload(
        context, [screen]() -> QWidget* { return screen; }, path, filePath, name, std::move(done));
}

void ApiHelper::upload(QObject* owner, ToastScreen toastScreen, const QString& path,
                       const QString& filePath, const QString& name,
                       ApiCallback<HttpAnswer> done) const {
    const QString address = getUrl() + path;
    const HeaderMap headerMap = getHeaderFileUPload();
    QString readError;
    const std::optional<QByteArray> content =
        readWholeFile(filePath, kPictureFileLimit, &readError);
    // The file is read whole, up to kPictureFileLimit, before anything is sent. A read failure
    // calls done with a file error at once and shows no toast.
    if (!content) {
        done(ApiError(ApiError::Kind::file, readError));
        return;
    }
    // The part is named file, and .jpeg is always appended to the name: for name front the service
    // sees front.jpeg.
    const SingleFileUpload upload =
        singleFilePart("file", name + QStringLiteral(".jpeg"), "file/jpeg", *content);
    HttpExchange::start(
        owner, HttpExchange::Verb::post, makeRequest(address, headerMap, upload.contentType),
        upload.body, {.whole = kUploadDeadline, .afterHeaders = kUploadReadTimeout},
        [helper = *this, toastScreen = std::move(toastScreen), address, done = std::move(done)](
            HttpExchange::Outcome outcome, HttpAnswer answer, QString error) {
            // toastScreen is asked once, after the exchange ends. If it returns null, no toast
            // shows, but done still runs.
            QWidget* const screen = toastScreen();
            if (settledWithoutAnswer(helper, screen, address, outcome, error, done)) {
                return;
            }
            consoleLog(QStringLiteral("API_RESPONSE: ") + maskedBody(answer.body));
            // Picture uploads skip envelope decoding. Any answer goes to done, and a non-200
            // status only adds the generic toast.
            if (answer.statusCode != 200) {
                showRetryLaterToast(screen);
            }
            done(std::move(answer));
        });
}

// The video goes to the fixed liveness path and is read up to kVideoFileLimit. Every outcome
// reaches done as an HttpAnswer, except an unreadable file, which becomes a file error.
void ApiHelper::uploadVideo(QObject* context, const QString& filePath,
                            ApiCallback<HttpAnswer> done) const {
    const QString address =
        getUrl() + QStringLiteral("user-api/lead-auth/private/api/pid/liveness");
    const HeaderMap headerMap = getHeaderFileUPload();
    QString readError;
    const std::optional<QByteArray> content = readWholeFile(filePath, kVideoFileLimit, &readError);
    if (!content) {
        done(ApiError(ApiError::Kind::file, readError));
        return;
    }
    // The platform decides both the file name and the declared type: QuickTime on iOS, MP4
    // elsewhere.
    const bool ios = PlatformServices::current().isIOS();
    const SingleFileUpload upload =
        singleFilePart("file", ios ? QStringLiteral("livenss.mov") : QStringLiteral("liveness.mp4"),
                       ios ? "file/video/quicktime" : "file/video/mp4", *content);
    consoleLog(QStringLiteral("===> API_REQUEST: ") + address);
    HttpExchange::start(
        context, HttpExchange::Verb::post, makeRequest(address, headerMap, upload.contentType),
        upload.body, {.whole = kVideoTimeout},
        [done = std::move(done)](HttpExchange::Outcome outcome, HttpAnswer answer, QString error) {
            // No toast is shown. A time-out and a failure both become local 408 answers whose
            // bodies differ only in status and message, so only the body's status field tells them
            // apart.
            if (outcome == HttpExchange::Outcome::timedOut) {
                done(syntheticAnswer(kVideoTimeoutBody));
                return;
            }
            if (outcome == HttpExchange::Outcome::failed) {
                consoleLog(QStringLiteral("===> API_ERROR: ") + error);
                done(syntheticAnswer(kVideoFailureBody));
                return;
            }
            consoleLog(QStringLiteral("===> API_RESPONSE: ") + maskedBody(answer.body));
            done(std::move(answer));
        });
}

}  // namespace onboarding
