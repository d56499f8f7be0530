// Analytics events to the host: a method call on channel "event" whose method is the event name
// and whose argument is the payload text {"dataArray": [{"key": "value"},...]}. Fire and forget:
// nobody waits for the host, and a host that never answers or answers an error changes nothing.
// The host bridge comes from `PlatformServices::current()`.
#pragma once

#include <QList>
#include <QString>

namespace onboarding {

struct EventKeyValue {
    QString key;
    QString value;
};

class EventHelper {
public:
    static void registerEventOnly(const QString& event);
    // Sends the one pair only when key and value are both non-empty; otherwise no pairs.
    static void registerEvent(const QString& event, const QString& key, const QString& value);
    // Every pair in order, empty keys and values included.
    static void registerEvents(const QString& event, const QList<EventKeyValue>& pairs);

    // The payload text: one blank after each colon, none after the commas between the objects.
    static QString payload(const QList<EventKeyValue>& pairs);
};

}  // namespace onboarding
