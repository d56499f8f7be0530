// Hostile answers to what the capture mode reads from outside: the host's answers on
// "init_channel", "close" and "close_capture" (one host line through the bridge, and the bytes
// as the settings text itself), and a Tarsk answer as the card and liveness result messages
// embed it again. Each is read or refused, never crashes, and keeps its promises: settings
// within their sizes and nothing else refused silently; "true" and "false" read only from the
// texts themselves; a result message that is JSON and carries the answer as the value it was.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "apis/models/response/capture_id_model.h"
#include "capture/capture_host.h"
#include "capture/capture_result_message.h"
#include "capture/card_side_upload.h"
#include "capture/init_channel_answer.h"
#include "platform/host_bridge/json_line_host_bridge.h"

namespace {

using namespace onboarding;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

qsizetype utf8Size(const OptionalText& text) {
    return text ? text->toUtf8().size() : 0;
}

void checkInitChannel(const platform::HostAnswer& answer) {
    const InitChannelReading reading = readInitChannelAnswer(answer);
    require(reading.settings.has_value() == reading.problem.isEmpty());
    if (reading.settings) {
        require(utf8Size(reading.settings->url) <= kTarskUrlLimit);
        require(utf8Size(reading.settings->tokenKey) <= kTarskTokenLimit);
        require(utf8Size(reading.settings->csrfToken) <= kTarskTokenLimit);
    }
}

void checkCloseAnswer(const platform::HostAnswer& answer) {
    for (const QString& word : {QStringLiteral("true"), QStringLiteral("false")}) {
        const bool said =
            answer.isSuccess() && answer.value().isText() && answer.value().toText() == word;
        require(answer.isText(word) == said);
    }
}

// The answer as the result message carries it: the same JSON value as its own text. (Read back
// without the module's depth limit: the message nests the answer two levels deeper.)
void checkEmbedded(const QString& message, const char* member, const QByteArray& answer) {
    const Json parsed = Json::parse(message.toStdString());
    require(parsed.at("data").at(member) == parseJson(answer));
}

void checkCardAnswer(const QByteArray& body) {
    QString error;
    const std::optional<CardSideAnswer> read = readCardSideAnswer(200, body, &error);
    require(read.has_value() == error.isEmpty());
    if (!read) {
        return;
    }
    require(read->object.is_object());
    (void)isAcceptedCardAnswer(read->httpStatus, read->object);
    try {
        (void)CaptureFrontIDModel::fromJson(read->object);
    } catch (const DecodeError&) {
    }
    checkEmbedded(frontCaptureResult(QStringLiteral("/f.jpg"), read->text), "front", body);
    const QString back = backCaptureResult(QStringLiteral("/f.jpg"), read->text,
                                           QStringLiteral("/b.jpg"), read->text);
    checkEmbedded(back, "front", body);
    checkEmbedded(back, "back", body);
}

void checkLivenessAnswer(const QByteArray& body) {
    QString message;
    try {
        message = livenessCaptureResult(QStringLiteral("/v.mp4"), QStringLiteral("/l.jpg"), body);
    } catch (const DecodeError&) {
        return;
    }
    checkEmbedded(message, "liveness", body);
}

// The bytes as one host line, with a call pending on each channel (ids 1, 2 and 3).
void checkHostLine(const QByteArray& line) {
    platform::JsonLineHostBridge bridge([](const QByteArray&) {});
    bridge.invokeMethod(QStringLiteral("init_channel"), QStringLiteral("set_config"), {}, nullptr,
                        checkInitChannel);
    bridge.invokeMethod(kCloseChannel, QStringLiteral("close"), {}, nullptr, checkCloseAnswer);
    bridge.invokeMethod(kCloseChannel, kCloseCaptureMethod, {}, nullptr, checkCloseAnswer);
    bridge.receiveLine(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkInitChannel(platform::HostAnswer::success(QString::fromUtf8(bytes)));
    checkHostLine(bytes);
    checkCardAnswer(bytes);
    checkLivenessAnswer(bytes);
    return 0;
}
