/*
 * Turns each line from the host into either a call delivered to the module or an answer to one of
 * the module's own calls, and turns the module's calls and answers back into lines. receiveLine
 * checks a line's size, whether it is blank, its nesting depth and its JSON shape before anything
 * is dispatched. Any failed check writes a protocolError line instead. Calls the module makes are
 * numbered from _nextId, and their reply callbacks wait in _pending until receiveAnswer or an
 * automatic answer resolves them by that number. Calls from the host get a one-shot reply that
 * writes an answer line carrying the host's own id.
 */
#include "platform/host_bridge/json_line_host_bridge.h"

#include "platform/json_nesting/json_nesting.h"

#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

namespace {

// True for JSON numbers written without fraction or exponent that fit in 64 signed bits.
bool readInteger(const Json& json, std::int64_t& out) {
    // The parser gives non-negative integer literals the unsigned type, so this branch takes
    // negatives and values built as signed. A real such as 7.0 fails both checks.
    if (json.is_number_integer() && !json.is_number_unsigned()) {
        out = json.get<std::int64_t>();
        return true;
    }
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        // An unsigned value above the signed maximum, such as 9223372036854775808, is refused
        // rather than wrapped into a negative id.
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            out = static_cast<std::int64_t>(value);
            return true;
        }
    }
    return false;
}

QString text(const Json& json) {
    // get_ref throws when the value is not a string, so every caller checks is_string before
    // calling this.
    const auto& s = json.get_ref<const std::string&>();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool isBlank(const QByteArray& line) {
    return line.trimmed().isEmpty();
}

// Strips at most one "\n" and then one "\r". A line of exactly kMaxHostLineBytes followed by
// "\r\n" therefore still fits.
qsizetype sizeWithoutLineBreak(const QByteArray& line) {
    qsizetype size = line.size();
    if (size > 0 && line[size - 1] == '\n') {
        --size;
    }
    if (size > 0 && line[size - 1] == '\r') {
        --size;
    }
    return size;
}

}  // namespace

// Sets exactly one of result, error or notImplemented, which is the same rule receiveAnswer
// enforces on the host's answers. The caller adds the "answer" id.
Json answerToJson(const HostAnswer& answer) {
    Json line = Json::object();
    switch (answer.kind()) {
        case HostAnswer::Kind::success:
            line["result"] = hostValueToJson(answer.value());
            break;
        case HostAnswer::Kind::error:
            line["error"] = Json{{"code", answer.errorCode().toStdString()},
                                 {"message", answer.errorMessage().toStdString()}};
            break;
        case HostAnswer::Kind::notImplemented:
            line["notImplemented"] = true;
            break;
    }
    return line;
}

JsonLineHostBridge::JsonLineHostBridge(LineWriter writeLine, QObject* parent)
    : HostBridge(parent), _writeLine(std::move(writeLine)) {}

void JsonLineHostBridge::writeJson(const Json& line) {
    _writeLine(jsonToText(line));
}

void JsonLineHostBridge::protocolError(const QString& message) {
    writeJson(Json{{"protocolError", message.toStdString()}});
}

void JsonLineHostBridge::receiveOverlongLine() {
    protocolError(QStringLiteral("the line is longer than %1 bytes").arg(kMaxHostLineBytes));
}

void JsonLineHostBridge::receiveLine(const QByteArray& line) {
    // Size is checked first, so an overlong line is neither scanned for depth nor parsed.
    if (sizeWithoutLineBreak(line) > kMaxHostLineBytes) {
        receiveOverlongLine();
        return;
    }
    if (isBlank(line)) {
        return;
    }
    // Depth is counted on the raw bytes, so a deeply nested line never reaches the recursive
    // parser.
    if (jsonNestsDeeperThan(std::string_view(line.constData(), static_cast<size_t>(line.size())),
                            kMaxHostLineDepth)) {
        protocolError(
            QStringLiteral("the line nests deeper than %1 levels").arg(kMaxHostLineDepth));
        return;
    }
    // With exceptions off, a parse failure yields a discarded value instead of throwing.
    const Json json = Json::parse(line.begin(), line.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        protocolError(QStringLiteral("the line is not JSON"));
        return;
    }
    if (!json.is_object()) {
        protocolError(QStringLiteral("the line is not a JSON object"));
        return;
    }
    // Only presence decides the kind here. The type of the id is checked later, in receiveCall or
    // receiveAnswer.
    const bool isCall = json.contains("id");
    const bool isAnswer = json.contains("answer");
    if (isCall == isAnswer) {
        protocolError(isCall ? QStringLiteral("a line is either a call (\"id\") or an answer "
                                              "(\"answer\"), not both")
                             : QStringLiteral("the line has neither \"id\" nor \"answer\""));
        return;
    }
    if (isCall) {
        receiveCall(json);
    } else {
        receiveAnswer(json);
    }
}

void JsonLineHostBridge::receiveCall(const Json& line) {
    std::int64_t id = 0;
    if (!readInteger(line["id"], id)) {
        protocolError(QStringLiteral("\"id\" must be an integer"));
        return;
    }
    const auto channel = line.find("channel");
    const auto method = line.find("method");
    if (channel == line.end() || !channel->is_string()) {
        protocolError(QStringLiteral("a call needs \"channel\" as a string"));
        return;
    }
    if (method == line.end() || !method->is_string()) {
        protocolError(QStringLiteral("a call needs \"method\" as a string"));
        return;
    }
    HostValue argument;
    if (const auto found = line.find("argument"); found != line.end()) {
        auto decoded = hostValueFromJson(*found);
        if (!decoded.value) {
            protocolError(QStringLiteral("\"argument\": ") + decoded.error);
            return;
        }
        argument = std::move(*decoded.value);
    }
    // Receivers of callReceived may delete this bridge. The guard keeps a deleted bridge from
    // reaching deliverFromHost.
    QPointer<JsonLineHostBridge> self(this);
    emit callReceived(text(*channel));
    if (!self) {
        return;
    }
    // The module answers once; a handler that replies twice must not produce a second line.
    auto answered = std::make_shared<bool>(false);
    deliverFromHost(text(*channel), HostMethodCall{text(*method), std::move(argument)},
                    [self, id, answered](const HostAnswer& answer) {
                        if (*answered || !self) {
                            return;
                        }
                        *answered = true;
                        // ordered_json keeps insertion order, so "answer" comes first and update
                        // then appends the single kind key from answerToJson.
                        Json reply = Json{{"answer", id}};
                        reply.update(answerToJson(answer));
                        self->writeJson(reply);
                    });
}

void JsonLineHostBridge::receiveAnswer(const Json& line) {
    std::int64_t id = 0;
    if (!readInteger(line["answer"], id)) {
        protocolError(QStringLiteral("\"answer\" must be the integer id of a call"));
        return;
    }
    // This is checked before the pending call is looked up, so a malformed answer leaves the call
    // waiting.
    const int kinds = static_cast<int>(line.contains("result")) +
                      static_cast<int>(line.contains("error")) +
                      static_cast<int>(line.contains("notImplemented"));
    if (kinds != 1) {
        protocolError(QStringLiteral(
            "an answer carries exactly one of \"result\", \"error\" and \"notImplemented\""));
        return;
    }
    // The entry is only found here, not removed. Any answer line that fails below also leaves the
    // call pending; resolve removes it.
    const auto pending = _pending.find(id);
    if (pending == _pending.end()) {
        protocolError(QStringLiteral("no call %1 is waiting for an answer").arg(id));
        return;
    }

    std::optional<HostAnswer> answer;
    if (const auto result = line.find("result"); result != line.end()) {
        auto decoded = hostValueFromJson(*result);
        if (!decoded.value) {
            protocolError(QStringLiteral("\"result\": ") + decoded.error);
            return;
        }
        answer = HostAnswer::success(std::move(*decoded.value));
    } else if (const auto error = line.find("error"); error != line.end()) {
        // "message" may be absent, null or a string. An absent or null message becomes an empty
        // text.
        const bool wellFormed = error->is_object() && error->contains("code") &&
                                (*error)["code"].is_string() &&
                                (!error->contains("message") || (*error)["message"].is_null() ||
                                 (*error)["message"].is_string());
        if (!wellFormed) {
            protocolError(QStringLiteral(
                "\"error\" must be an object with \"code\" and an optional \"message\" string"));
            return;
        }
        const auto message = error->find("message");
        answer = HostAnswer::error(
            text((*error)["code"]),
            message != error->end() && message->is_string() ? text(*message) : QString());
    } else {
        // The whole value is compared, so only the JSON literal true is accepted.
        if (line["notImplemented"] != Json(true)) {
            protocolError(QStringLiteral("\"notImplemented\" must be true"));
            return;
        }
        answer = HostAnswer::notImplemented();
    }

    resolve(id, *answer);
}

void JsonLineHostBridge::resolve(std::int64_t id, const HostAnswer& answer) {
    // An id with no waiting call is ignored. For example, an automatic answer whose call the host
    // already answered does nothing.
    const auto pending = _pending.find(id);
    if (pending == _pending.end()) {
        return;
    }
    // Taken out before it runs: the module may call the host again from inside the answer.
    HostReply reply = std::move(pending->second);
    _pending.erase(pending);
    // An empty HostReply is allowed; the call is still removed from _pending.
    if (reply) {
        reply(answer);
    }
}

void JsonLineHostBridge::setAutoAnswer(const QString& channel, HostAnswer answer) {
    _autoAnswers.insert_or_assign(channel, std::move(answer));
}

void JsonLineHostBridge::sendToHost(const QString& channel, const HostMethodCall& call,
                                    HostReply onAnswer) {
    // Ids start at 1 and rise by one for each call. The host must echo the same number in
    // "answer".
    const std::int64_t id = _nextId++;
    Json line{
        {"id", id}, {"channel", channel.toStdString()}, {"method", call.method.toStdString()}};
    // A null argument is left out, matching how an absent argument from the host is read.
    if (!call.argument.isNull()) {
        line["argument"] = hostValueToJson(call.argument);
    }
    // The call is registered before its line is written, so a writer that answers at once through
    // receiveLine finds it pending.
    _pending.emplace(id, std::move(onAnswer));
    writeJson(line);
    if (const auto automatic = _autoAnswers.find(channel); automatic != _autoAnswers.end()) {
        // Queued, so the answer arrives on the event loop after sendToHost returns. The answer is
        // captured by copy, so a later setAutoAnswer does not change it.
        QMetaObject::invokeMethod(
            this, [this, id, answer = automatic->second] { resolve(id, answer); },
            Qt::QueuedConnection);
    }
}

void JsonLineHostBridge::dismiss() {
    // The host is told through its line before local receivers of dismissRequested run.
    writeJson(Json{{"dismiss", true}});
    emit dismissRequested();
}

}  // namespace platform
