/*
 * Builds the analytics payload text and sends it to the host bridge's event channel when there is
 * a bridge, logging a masked copy either way.
 */
#include "helpers/event_helper.h"

#include <nlohmann/json.hpp>

#include "apis/log_masking.h"
#include "helpers/console_log.h"
#include "helpers/platform_services.h"

namespace onboarding {
namespace {

const QString kEventChannel = QStringLiteral("event");

// Returns the text as a quoted, escaped JSON string, keeping non-ASCII characters as they are
// rather than escaping them.
QString jsonString(const QString& text) {
    // A lone surrogate cannot be UTF-8; it is replaced rather than breaking the payload.
    return QString::fromStdString(
        nlohmann::json(text.toStdString())
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void send(const QString& event, const QList<EventKeyValue>& pairs) {
    const QString text = EventHelper::payload(pairs);
    // Without a bridge the event reaches only the log.
    if (auto* bridge = PlatformServices::current().hostBridge) {
        bridge->invokeMethod(kEventChannel, event, text);
    }
    consoleLog(QStringLiteral("LOG_EVENT"));
    // The host receives the values; the log, which others read, does not.
    consoleLog(maskedBody(text));
}

}  // namespace

QString EventHelper::payload(const QList<EventKeyValue>& pairs) {
    QStringList objects;
    objects.reserve(pairs.size());
    for (const auto& pair : pairs) {
        // Pairs a=1 and b=2 give {"dataArray": [{"a": "1"},{"b": "2"}]}; no pairs give
        // {"dataArray": []}.
        objects << QStringLiteral("{%1: %2}").arg(jsonString(pair.key), jsonString(pair.value));
    }
    return QStringLiteral("{\"dataArray\": [") + objects.join(',') + QStringLiteral("]}");
}

void EventHelper::registerEventOnly(const QString& event) {
    send(event, {});
}

void EventHelper::registerEvent(const QString& event, const QString& key, const QString& value) {
    // Either part empty drops the pair and sends an empty array.
    if (key.isEmpty() || value.isEmpty()) {
        send(event, {});
    } else {
        send(event, {{key, value}});
    }
}

void EventHelper::registerEvents(const QString& event, const QList<EventKeyValue>& pairs) {
    send(event, pairs);
}

}  // namespace onboarding
