/*
 * Looks up map entries by key and renders values as JSON-like text for tests and debugging,
 * recursing through lists and maps.
 */
#include "platform/host_bridge/host_value.h"

#include <QStringList>

namespace platform {

const HostValue* HostValue::find(const QString& key) const {
    if (!isMap()) {
        return nullptr;
    }
    // A linear scan in insertion order, so with duplicate keys the first entry wins.
    for (const auto& [name, value] : toMap()) {
        if (name == key) {
            return &value;
        }
    }
    return nullptr;
}

namespace {

QString quoted(const QString& text) {
    QString out = text;
    // Backslashes are doubled before quotes are escaped; otherwise the backslash added for each
    // quote would be doubled too. The text a"b comes out as "a\"b". No other characters are
    // escaped.
    out.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

}  // namespace

QString HostValue::debugString() const {
    switch (type()) {
        case Type::null:
            return QStringLiteral("null");
        case Type::boolean:
            return toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case Type::integer:
            return QString::number(toInteger());
        case Type::real:
            // Seventeen significant digits read back to the same double. The suffix tells a real
            // from an integer: 2.0 prints as "2 (real)", the integer 2 as "2".
            return QString::number(toReal(), 'g', 17) + QStringLiteral(" (real)");
        case Type::text:
            return quoted(toText());
        case Type::list: {
            QStringList items;
            for (const auto& item : toList()) {
                items << item.debugString();
            }
            return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        case Type::map: {
            QStringList entries;
            for (const auto& [key, value] : toMap()) {
                entries << quoted(key) + QStringLiteral(": ") + value.debugString();
            }
            return QLatin1Char('{') + entries.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
    }
    return {};
}

}  // namespace platform
