#include "components/trusted_web_view.h"

#include <QBuffer>
#include <QNetworkRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include "apis/http_exchange.h"
#include "components/trusted_web_scheme.h"
#include "helpers/console_log.h"

namespace onboarding {
namespace {

// A page or one of its resources; far above what a contract page with its pictures needs.
constexpr qint64 kResourceLimit = 32 * 1024 * 1024;
constexpr Milliseconds kResourceTimeout{60'000};

QByteArray contentType(const HttpAnswer& answer) {
    for (const auto& [name, value] : answer.headers) {
        if (name.compare("Content-Type", Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return QByteArrayLiteral("application/octet-stream");
}

// Answers the view's scheme with the module's own HTTPS exchange of the same address.
class FetchingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        QNetworkRequest request(trusted_web_scheme::networkAddress(job->requestUrl()));
        // Only the engine's Accept header is passed on: its Referer would carry the page's
        // address, with the session token, to every server the page names.
        const QMap<QByteArray, QByteArray> headers = job->requestHeaders();
        if (const auto accept = headers.constFind(QByteArrayLiteral("Accept"));
            accept != headers.cend()) {
            request.setRawHeader(QByteArrayLiteral("Accept"), *accept);
        }
        // The exchange belongs to the job: a request the engine drops takes its exchange along,
        // so the answer never reaches a job that has gone.
        HttpExchange::start(job, HttpExchange::Verb::get, std::move(request), std::nullopt, nullptr,
                            {.body = kResourceLimit, .whole = kResourceTimeout},
                            [job](HttpExchange::Outcome outcome, HttpAnswer answer, QString) {
                                handOver(job, outcome, answer);
                            });
    }

private:
    static void handOver(QWebEngineUrlRequestJob* job, HttpExchange::Outcome outcome,
                         const HttpAnswer& answer) {
        // An error status fails the request as the engine counts it on https: a page whose
        // answer is one ends its load as failed.
        if (outcome != HttpExchange::Outcome::answered || answer.statusCode >= 400) {
            job->fail(QWebEngineUrlRequestJob::RequestFailed);
            return;
        }
        auto* body = new QBuffer(job);
        body->setData(answer.body);
        body->open(QIODevice::ReadOnly);
        job->reply(contentType(answer), body);
    }
};

// Lets only the view's scheme through: https is moved onto it, everything else is blocked.
class SchemeOnlyFilter : public QWebEngineUrlRequestInterceptor {
public:
    SchemeOnlyFilter(bool schemeRegistered, QObject* parent)
        : QWebEngineUrlRequestInterceptor(parent), _schemeRegistered(schemeRegistered) {}

    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        const QUrl address = info.requestUrl();
        if (!_schemeRegistered) {
            info.block(true);
        } else if (address.scheme() == QLatin1String("https")) {
            info.redirect(trusted_web_scheme::viewAddress(address));
        } else if (address.scheme() != QLatin1String(trusted_web_scheme::kName)) {
            info.block(true);
        }
    }

private:
    const bool _schemeRegistered;
};

}  // namespace

TrustedWebView::TrustedWebView(QWidget* parent)
    : QWebEngineView(parent),
      // A profile without a storage name is off the record.
      _profile(new QWebEngineProfile(this)),
      _page(nullptr) {
    _profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    _profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    const bool registered = trusted_web_scheme::isRegistered();
    if (!registered) {
        consoleLog(QStringLiteral(
            "Web view: the browser engine started before the module registered its address "
            "scheme; no page is loaded"));
    }
    // Children of the profile, which goes after its page: both outlive every request.
    _profile->setUrlRequestInterceptor(new SchemeOnlyFilter(registered, _profile));
    if (registered) {
        _profile->installUrlSchemeHandler(trusted_web_scheme::kName,
                                          new FetchingSchemeHandler(_profile));
    }
    _page = new QWebEnginePage(_profile, this);
    _page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    _page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, true);
    setPage(_page);
}

TrustedWebView::~TrustedWebView() {
    // The page must go before the profile it runs in.
    delete _page;
}

}  // namespace onboarding
