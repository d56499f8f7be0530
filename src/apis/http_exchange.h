// One HTTPS request with its time limits, on the UI event loop.
//
// Each exchange has a network manager of its own (no connection is reused between exchanges),
// trusts exactly the deployment's certificate authorities and never ignores a certificate
// error. It follows redirects on the same origin only, or none when the request's
// RedirectPolicyAttribute is ManualRedirectPolicy (the redirect is then the answer); a POST's
// 307 or 308, which would send its body again, fails it. It lives as
// a child of the caller's context: when the context goes, the request is aborted and nothing is
// reported; when the context's page has left the navigator, the result is dropped. Time comes
// from `Clock::instance()`. A POST goes once: its body cannot be rewound, so Qt's HTTP stack fails
// it after a broken answer instead of sending it again (see UnrewindableBody); a GET it may send
// again, which changes nothing on the server. The answer's body is read as it arrives and refused
// once it passes its limit, so that no answer can take the memory or the loop; a compressed body is
// decompressed here as it arrives, and the limit holds for what it decompresses to.
#pragma once

#include <QByteArrayList>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

#include "apis/api_result.h"
#include "helpers/clock.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace onboarding {

class BodyInflater;

class HttpExchange : public QObject {
    Q_OBJECT
public:
    // What a JSON answer of the services may hold; the largest real one (a province tree) is
    // a small fraction of it.
    static constexpr qint64 kJsonAnswerLimit = 32 * 1024 * 1024;

    struct Limits {
        // The most bytes of body that are read (decompressed, when the body comes compressed);
        // past them the exchange fails.
        qint64 body = kJsonAnswerLimit;
        // From the start to the last byte of the answer.
        std::optional<Milliseconds> whole = std::nullopt;
        // From the answer's headers to its last byte.
        std::optional<Milliseconds> afterHeaders = std::nullopt;
    };

    // Why a POST failed whose answer broke before a status line came (bytes that are not HTTP, a
    // connection closed without an answer).
    static inline const QString kBrokenAnswerError = QStringLiteral(
        "the connection broke before an HTTP answer came; the request was not sent again");

    enum class Outcome { answered, timedOut, failed };
    using Done = std::function<void(Outcome outcome, HttpAnswer answer, QString error)>;

    enum class Verb { get, post };

    // `body`: the bytes of a POST, in pieces sent one after another (none: a POST without a
    // body).
    static void start(QObject* context, Verb verb, QNetworkRequest request,
                      std::optional<QByteArrayList> body, Limits limits, Done done);

    ~HttpExchange() override;

    // Exchanges started and not yet gone (on the UI thread). Zero once every answer that came
    // has been taken and its exchange deleted: what a test waits for after the service's word
    // that a late answer went out, before it checks that the answer changed nothing.
    static int openCount();

private:
    HttpExchange(QObject* context, Limits limits, Done done);

    void send(Verb verb, QNetworkRequest request, std::optional<QByteArrayList> body);
    void onHeaders();
    void onBodyBytes();
    // The most compressed bytes read: a body that decompresses to at most the limit is never
    // much larger compressed.
    qint64 compressedLimit() const;
    void refuseTooLarge();
    void refuseUndecodable(const QString& why);
    void onFinished();
    void onError();
    void onTimeout();
    void finish(Outcome outcome, HttpAnswer answer, QString error);
    // Stops listening to the reply, and stops the reply itself while it is still under way.
    void releaseReply();

    QPointer<QObject> _context;
    bool _hasContext;
    Limits _limits;
    Done _done;
    QNetworkAccessManager* _manager = nullptr;
    QPointer<QNetworkReply> _reply;
    Timer _wholeTimer;
    Timer _bodyTimer;
    QByteArray _body;
    std::unique_ptr<BodyInflater> _inflater;  // while the body comes compressed
    qint64 _compressedRead = 0;
    bool _sawHeaders = false;
    bool _finished = false;
};

}  // namespace onboarding
