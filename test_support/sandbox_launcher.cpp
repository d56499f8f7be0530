/*
 * Steers a sandbox child process through its standard input and output. Each command is one
 * compact JSON line with a rising id, and the answer carrying that id is read back from buffered
 * output. The constructor starts the process and takes its addresses, tokens and certificates from
 * the start-up result; if the start fails it keeps only the error, and then isRunning is false and
 * every command fails. Faults go out as JSON, recorded requests come back from JSON, and path
 * filters are normalised so that callers may spell paths loosely. A command blocks for at most 15
 * s, while waitUntilAnswered polls with the event loop running.
 */
#include "test_support/sandbox_launcher.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "sandbox/launcher/sandbox_child.h"

namespace test_support {
namespace {

constexpr int kCommandTimeoutMs = 15000;

// The path is cut at the first '?'. A slash is dropped at the start or after another slash, and
// one trailing slash is chopped, so "//user-api//x/?a=1" becomes "user-api/x". "*" passes through
// unchanged.
QString normalisedPath(const QString& path) {
    QString p = path.left(path.indexOf('?') < 0 ? path.size() : path.indexOf('?'));
    QString out;
    for (QChar c : p) {
        if (c == '/' && (out.isEmpty() || out.endsWith('/')))
            continue;
        out += c;
    }
    if (out.endsWith('/'))
        out.chop(1);
    return out;
}

QJsonObject faultJson(const SandboxFault& f) {
    // The array is indexed by Kind's value, so its order must follow the enum's declaration order.
    static const char* kinds[] = {"delay", "http500", "notJson", "wrongJsonType",
                                  "drop",  "answer",  "endless", "held"};
    // Every field is sent whatever the kind. The body travels as base64 so that any bytes survive
    // inside JSON.
    QJsonObject o{{"kind", kinds[static_cast<int>(f.kind)]},
                  {"delayMs", static_cast<qint64>(f.delay.count())},
                  {"afterHeaders", f.afterHeaders},
                  {"releasedBy", f.releasedBy},
                  {"member", f.member},
                  {"status", f.status},
                  {"bodyBase64", QString::fromLatin1(f.body.toBase64())},
                  {"contentType", QString::fromUtf8(f.contentType)},
                  {"padTo", f.padTo},
                  {"times", f.times}};
    return o;
}

SandboxAnswer answerFromJson(const QJsonValue& value) {
    const QString answer = value.toString();
    if (answer == "sent")
        return SandboxAnswer::sent;
    if (answer == "dropped")
        return SandboxAnswer::dropped;
    // Anything other than "sent" or "dropped", a missing member included, reads as pending, so
    // waitUntilAnswered keeps waiting instead of counting an unknown state as ended.
    return SandboxAnswer::pending;
}

SandboxRequest requestFromJson(const QJsonObject& o) {
    SandboxRequest r;
    r.answer = answerFromJson(o["answer"]);
    r.service = o["service"].toString();
    r.method = o["method"].toString();
    r.target = o["target"].toString();
    r.path = o["path"].toString();
    r.query = o["query"].toString();
    for (const auto& h : o["headers"].toArray()) {
        const auto pair = h.toArray();
        // Headers arrive as two-element arrays, so their order and any repeated names are kept.
        r.headers.append({pair.at(0).toString().toUtf8(), pair.at(1).toString().toUtf8()});
    }
    r.body = QByteArray::fromBase64(o["body"].toString().toLatin1());
    for (const auto& p : o["parts"].toArray()) {
        const auto part = p.toObject();
        r.parts.append(SandboxRequestPart{
            part["name"].toString(), part["fileName"].toString(), part["contentType"].toString(),
            static_cast<qint64>(part["size"].toDouble()),
            QByteArray::fromBase64(part["content"].toString().toLatin1())});
    }
    return r;
}

}  // namespace

SandboxFault SandboxFault::delayed(std::chrono::milliseconds d, bool afterHeaders) {
    // Each factory starts from the struct's defaults (status 200, JSON content type, every request
    // hit) and sets only the members that its kind uses.
    SandboxFault f;
    f.kind = Kind::Delay;
    f.delay = d;
    f.afterHeaders = afterHeaders;
    return f;
}

SandboxFault SandboxFault::http500() {
    SandboxFault f;
    f.kind = Kind::Http500;
    return f;
}

SandboxFault SandboxFault::notJson() {
    SandboxFault f;
    f.kind = Kind::NotJson;
    return f;
}

SandboxFault SandboxFault::wrongJsonType(const QString& member) {
    SandboxFault f;
    f.kind = Kind::WrongJsonType;
    f.member = member;
    return f;
}

SandboxFault SandboxFault::drop() {
    SandboxFault f;
    f.kind = Kind::Drop;
    return f;
}

SandboxFault SandboxFault::endless() {
    SandboxFault f;
    f.kind = Kind::Endless;
    return f;
}

SandboxFault SandboxFault::held() {
    SandboxFault f;
    f.kind = Kind::Held;
    return f;
}

SandboxFault SandboxFault::heldUntilRequestOn(const QString& path) {
    SandboxFault f = held();
    f.releasedBy = path;
    return f;
}

SandboxFault SandboxFault::answer(int status, const QByteArray& body,
                                  const QByteArray& contentType) {
    SandboxFault f;
    f.kind = Kind::Answer;
    f.status = status;
    f.body = body;
    f.contentType = contentType;
    return f;
}

QByteArray SandboxRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Unlike header(), this tells apart a header that is present but empty from one that is absent.
bool SandboxRequest::hasHeader(const QByteArray& name) const {
    for (const auto& h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QList<QByteArray> SandboxRequest::headerNames() const {
    QList<QByteArray> names;
    for (const auto& h : headers)
        names.append(h.first);
    return names;
}

SandboxService::SandboxService() : SandboxService(Options{}) {}

SandboxService::SandboxService(const Options& options) {
    _process = std::make_unique<QProcess>();
    QStringList args{"--port", QString::number(options.port)};
    // The key file is passed only together with a certificate file.
    if (!options.certFile.isEmpty())
        args << "--cert" << options.certFile << "--key" << options.keyFile;
    QString error;
    // startSandbox is given _pending, the same buffer that command() later reads its answers from.
    const auto address = sandbox_launcher::startSandbox(
        *_process, QStringLiteral(ONBOARDING_BINARY_DIR "/sandbox/sandbox_service"), args,
        static_cast<int>(options.startTimeout.count()), _pending, &error);
    // On failure only _error is set: the port stays 0 and the addresses stay empty.
    if (!address) {
        _error = error;
        return;
    }
    _port = address->port;
    _baseUrl = address->baseUrl;
    _tarskBaseUrl = address->tarskBaseUrl;
    _tarskTokenKey = address->tarskTokenKey;
    _tarskCsrfToken = address->tarskCsrfToken;
    _ca = address->caCertificates;
}

SandboxService::~SandboxService() {
    stop();
}

void SandboxService::stop() {
    // Nothing happens when the process never started or has already ended, so an explicit stop
    // followed by the destructor's stop reports at most one failure.
    if (!_process || _process->state() == QProcess::NotRunning)
        return;
    // Under the sanitizers a fault in the sandbox shows as an exit code other than 0.
    if (!sandbox_launcher::stopSandbox(*_process)) {
        ADD_FAILURE() << "the sandbox did not stop cleanly when asked (exit code "
                      << _process->exitCode() << ")";
    }
}

bool SandboxService::isRunning() const {
    // A process that runs but never gave its address still counts as not running, because _error
    // is set.
    return _process && _process->state() == QProcess::Running && _error.isEmpty();
}

QString SandboxService::errorString() const {
    return _error;
}
quint16 SandboxService::port() const {
    return _port;
}
QString SandboxService::baseUrl() const {
    return _baseUrl;
}
QString SandboxService::tarskBaseUrl() const {
    return _tarskBaseUrl;
}
QList<QSslCertificate> SandboxService::caCertificates() const {
    return _ca;
}
QString SandboxService::tarskTokenKey() const {
    return _tarskTokenKey;
}
QString SandboxService::tarskCsrfToken() const {
    return _tarskCsrfToken;
}

QSslConfiguration SandboxService::sslConfiguration() const {
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(_ca);
    return config;
}

QString SandboxService::pidResumingAt(const QString& lastStep) {
    static const QHash<QString, QString> pids = {
        {"", "001092000001"},    {"1", "990000000010"},   {"2", "990000000020"},
        {"3-0", "990000000030"}, {"3-1", "990000000031"}, {"3-2", "990000000032"},
        {"3-3", "990000000033"}, {"4-1", "990000000041"}, {"4-2", "990000000042"},
    };
    // QHash::value gives an empty QString for any code that is not in the table.
    return pids.value(lastStep);
}

std::optional<QJsonObject> SandboxService::command(QJsonObject json) const {
    if (!isRunning())
        return std::nullopt;
    // Ids start at 1. A line that does not parse gives an empty object whose id reads as 0, so it
    // never matches.
    const int id = _nextId++;
    json["id"] = id;
    _process->write(QJsonDocument(json).toJson(QJsonDocument::Compact) + '\n');
    _process->waitForBytesWritten(kCommandTimeoutMs);
    QDeadlineTimer deadline(kCommandTimeoutMs);
    while (true) {
        int eol;
        while ((eol = _pending.indexOf('\n')) >= 0) {
            const QJsonObject answer = QJsonDocument::fromJson(_pending.left(eol)).object();
            _pending.remove(0, eol + 1);
            // Answers with another id, such as the late answer to an earlier command that timed
            // out, are discarded. Lines after the matching one stay in _pending for the next
            // command.
            if (answer["id"].toInt() != id)
                continue;
            if (!answer["ok"].toBool())
                return std::nullopt;
            return answer;
        }
        if (_process->state() != QProcess::Running || deadline.hasExpired())
            return std::nullopt;
        // The wait is at least 1 ms, because a negative value would make waitForReadyRead wait
        // without limit.
        _process->waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
        _pending += _process->readAllStandardOutput();
    }
}

bool SandboxService::setFault(const QString& path, const SandboxFault& fault) {
    // True only when the sandbox answered with ok; a failed or timed-out command gives false.
    return command({{"cmd", "setFault"}, {"path", path}, {"fault", faultJson(fault)}}).has_value();
}

bool SandboxService::clearFault(const QString& path) {
    return command({{"cmd", "clearFault"}, {"path", path}}).has_value();
}

bool SandboxService::clearFaults() {
    return command({{"cmd", "clearFaults"}}).has_value();
}

QList<SandboxRequest> SandboxService::requests() const {
    QList<SandboxRequest> list;
    const auto answer = command({{"cmd", "requests"}});
    // A failed command gives the same empty list as an empty record.
    if (!answer)
        return list;
    for (const auto& r : (*answer)["requests"].toArray())
        list.append(requestFromJson(r.toObject()));
    return list;
}

QList<SandboxRequest> SandboxService::requests(const QString& path) const {
    const QString wanted = normalisedPath(path);
    QList<SandboxRequest> list;
    for (auto& r : requests()) {
        // Recorded paths are already normalised, so comparing texts is enough.
        if (wanted == "*" || r.path == wanted)
            list.append(std::move(r));
    }
    return list;
}

std::optional<SandboxRequest> SandboxService::lastRequest(const QString& path) const {
    auto list = requests(path);
    if (list.isEmpty())
        return std::nullopt;
    // The last request in record order is the most recent one the sandbox recorded on that path.
    return list.takeLast();
}

bool SandboxService::waitUntilAnswered(const QString& path, int count,
                                       std::chrono::milliseconds timeout) const {
    const QString wanted = normalisedPath(path);
    // Each poll fetches every answer. One pending answer on the path fails that poll at once;
    // otherwise the ended answers are counted. With count 2: sent and dropped passes, while sent
    // and pending waits.
    const auto ended = [&] {
        const auto answer = command({{"cmd", "answers"}});
        if (!answer)
            return false;
        int ended = 0;
        for (const auto& a : (*answer)["answers"].toArray()) {
            const QJsonObject o = a.toObject();
            if (wanted != "*" && o["path"].toString() != wanted)
                continue;
            if (answerFromJson(o["answer"]) == SandboxAnswer::pending)
                return false;
            ++ended;
        }
        return ended >= count;
    };
    // qWaitFor runs the event loop between polls, but each poll can block for up to 15 s, so the
    // call may outlast `timeout`.
    return QTest::qWaitFor(ended, static_cast<int>(timeout.count()));
}

bool SandboxService::clearRequests() {
    return command({{"cmd", "clearRequests"}}).has_value();
}

bool SandboxService::reset() {
    return command({{"cmd", "reset"}}).has_value();
}

}  // namespace test_support
