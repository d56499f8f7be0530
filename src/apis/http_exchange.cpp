#include "apis/http_exchange.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QSslSocket>

#include "apis/body_inflater.h"
#include "apis/unrewindable_body.h"
#include "helpers/deployment_settings.h"
#include "helpers/mounted.h"

namespace onboarding {

namespace {

int openExchanges = 0;

// Errors of the connection itself (and of a proxy): no usable answer, even when its headers
// had already arrived. Errors above this range come with an HTTP status and are answers.
bool isTransportError(QNetworkReply::NetworkError error) {
    return error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

// Qt gives "Unknown error" when it would send a POST again but cannot rewind its body: what the
// log should say is what happened.
QString failureOf(const QNetworkReply& reply) {
    if (reply.error() != QNetworkReply::ContentReSendError) {
        return reply.errorString();
    }
    // A 307 or 308 keeps the method and the body: following it means sending the body again.
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        return QStringLiteral(
                   "the answer (HTTP %1) redirects the request with its body; it was not sent "
                   "again")
            .arg(status.toInt());
    }
    return HttpExchange::kBrokenAnswerError;
}

QSslConfiguration verifyingConfiguration() {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setCaCertificates(DeploymentSettings::current().caCertificates());
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    return ssl;
}

}  // namespace

void HttpExchange::start(QObject* context, Verb verb, QNetworkRequest request,
                         std::optional<QByteArrayList> body, Limits limits, Done done) {
    auto* exchange = new HttpExchange(context, limits, std::move(done));
    exchange->send(verb, std::move(request), std::move(body));
}

HttpExchange::HttpExchange(QObject* context, Limits limits, Done done)
    : QObject(context),
      _context(context),
      _hasContext(context != nullptr),
      _limits(limits),
      _done(std::move(done)),
      _manager(new QNetworkAccessManager(this)) {
    ++openExchanges;
}

HttpExchange::~HttpExchange() {
    --openExchanges;
    _wholeTimer.cancel();
    _bodyTimer.cancel();
    releaseReply();
}

int HttpExchange::openCount() {
    return openExchanges;
}

void HttpExchange::send(Verb verb, QNetworkRequest request, std::optional<QByteArrayList> body) {
    request.setSslConfiguration(verifyingConfiguration());
    // Asking for the encodings itself turns Qt's decompression off: the body is decompressed
    // here, within its limit (see onBodyBytes).
    request.setRawHeader("Accept-Encoding", BodyInflater::kAcceptEncoding);
    // A redirect elsewhere would carry the session token to a host nobody chose. A caller that
    // asks for none to be followed gets the redirect itself as the answer.
    const QVariant redirects = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    if (!redirects.isValid() || redirects.toInt() != QNetworkRequest::ManualRedirectPolicy) {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::SameOriginRedirectPolicy);
    }
    if (verb == Verb::get) {
        _reply = _manager->get(request);
    } else {
        // One press, one request: a body Qt cannot rewind is never sent twice. An empty body
        // still says so ("Content-Length: 0"): without it a server may wait for a body that
        // never comes. A child made after the manager, the body outlives the reply that reads it.
        auto* upload = new UnrewindableBody(std::move(body).value_or(QByteArrayList{}), this);
        upload->prepare(request);
        _reply = _manager->post(request, upload);
    }
    connect(_reply, &QNetworkReply::metaDataChanged, this, &HttpExchange::onHeaders);
    connect(_reply, &QNetworkReply::readyRead, this, &HttpExchange::onBodyBytes);
    connect(_reply, &QNetworkReply::finished, this, &HttpExchange::onFinished);
    connect(_reply, &QNetworkReply::errorOccurred, this, &HttpExchange::onError);
    if (_limits.whole) {
        _wholeTimer = Clock::instance().singleShot(
            *_limits.whole, [this] { onTimeout(); }, this);
    }
}

void HttpExchange::onHeaders() {
    if (_sawHeaders || !_reply ||
        !_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        return;
    }
    _sawHeaders = true;
    switch (BodyInflater::encodingOf(_reply->rawHeader("Content-Encoding"))) {
        case BodyInflater::Encoding::identity:
            break;
        case BodyInflater::Encoding::gzip:
        case BodyInflater::Encoding::deflate:
            _inflater = std::make_unique<BodyInflater>();
            break;
        case BodyInflater::Encoding::unknown:
            refuseUndecodable(QStringLiteral("it comes in an encoding that was not asked for"));
            return;
    }
    const QVariant declared = _reply->header(QNetworkRequest::ContentLengthHeader);
    if (declared.isValid() &&
        declared.toLongLong() > (_inflater ? compressedLimit() : _limits.body)) {
        refuseTooLarge();
        return;
    }
    if (_limits.afterHeaders) {
        _bodyTimer = Clock::instance().singleShot(
            *_limits.afterHeaders, [this] { onTimeout(); }, this);
    }
}

void HttpExchange::onBodyBytes() {
    if (!_reply || _finished) {
        return;
    }
    // Read as it arrives: the reply's own buffer would otherwise hold the whole answer.
    if (!_inflater) {
        const qint64 room = _limits.body - _body.size();
        _body += _reply->read(room + 1);
        if (_body.size() > _limits.body) {
            refuseTooLarge();
        }
        return;
    }
    const QByteArray compressed = _reply->read(compressedLimit() - _compressedRead + 1);
    _compressedRead += compressed.size();
    if (_compressedRead > compressedLimit()) {
        refuseTooLarge();
        return;
    }
    if (_inflater->feed(compressed, _body, _limits.body) == BodyInflater::Status::broken) {
        refuseUndecodable(QStringLiteral("its compressed body is broken"));
        return;
    }
    if (_body.size() > _limits.body) {
        refuseTooLarge();
    }
}

qint64 HttpExchange::compressedLimit() const {
    // Incompressible data grows by a few bytes per 64 KiB block and the wrapping's head and tail.
    return _limits.body + _limits.body / 256 + 1024;
}

void HttpExchange::refuseUndecodable(const QString& why) {
    _body.clear();
    finish(Outcome::failed, {}, QStringLiteral("the answer was not read: ") + why);
}

void HttpExchange::refuseTooLarge() {
    _body.clear();
    finish(Outcome::failed, {},
           QStringLiteral("the answer is larger than %1 bytes; it was not read").arg(_limits.body));
}

void HttpExchange::onFinished() {
    if (!_reply) {
        return;
    }
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (isTransportError(_reply->error()) || !status.isValid()) {
        finish(Outcome::failed, {}, failureOf(*_reply));
        return;
    }
    HttpAnswer answer;
    answer.statusCode = status.toInt();
    for (const auto& [name, value] : _reply->rawHeaderPairs()) {
        answer.headers.append({name, value});
    }
    onBodyBytes();
    if (_finished) {
        return;
    }
    // A compressed body cut short; an empty one (a bodiless status) is no stream at all.
    if (_inflater && _compressedRead > 0 && !_inflater->hasEnded()) {
        refuseUndecodable(QStringLiteral("its compressed body is cut short"));
        return;
    }
    answer.body = std::move(_body);
    finish(Outcome::answered, std::move(answer), {});
}

void HttpExchange::onError() {
    if (!_reply || _finished) {
        return;
    }
    // An error that a 4xx or 5xx status brings is an answer, read when the reply finishes. Any
    // other (the connection refused or dropped, the certificate refused) ends the exchange here,
    // as it happens; the reply then finishes by itself.
    const QVariant status = _reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid() && status.toInt() >= 400) {
        return;
    }
    finish(Outcome::failed, {}, failureOf(*_reply));
}

void HttpExchange::onTimeout() {
    finish(Outcome::timedOut, {}, {});
}

void HttpExchange::releaseReply() {
    if (!_reply) {
        return;
    }
    disconnect(_reply, nullptr, this, nullptr);
    // A reply that failed by itself is ending already: aborting it, inside its error signal or
    // after, would report a second error (Qt warns of it). It goes with the manager.
    if (_reply->isRunning() && _reply->error() == QNetworkReply::NoError) {
        _reply->abort();
    }
}

void HttpExchange::finish(Outcome outcome, HttpAnswer answer, QString error) {
    if (_finished) {
        return;
    }
    _finished = true;
    _wholeTimer.cancel();
    _bodyTimer.cancel();
    releaseReply();
    const bool deliver = !_hasContext || (_context && isMounted(_context));
    Done done = std::move(_done);
    deleteLater();
    if (deliver && done) {
        done(outcome, std::move(answer), std::move(error));
    }
}

}  // namespace onboarding
