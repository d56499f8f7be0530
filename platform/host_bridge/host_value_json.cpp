/*
 * Converts between HostValue and the Json document type, and between HostValue and JSON text. Text
 * input is first checked for nesting depth, then parsed without exceptions, then decoded
 * recursively with a depth counter capped at kMaxHostValueDepth. Every failure yields no value and
 * a message in the result. Encoding never fails: each type maps to its Json counterpart, and the
 * dump replaces invalid UTF-8 instead of throwing.
 */
#include "platform/host_bridge/host_value_json.h"

#include "platform/json_nesting/json_nesting.h"

#include <limits>
#include <string>
#include <string_view>

namespace platform {

namespace {

QString fromStdString(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// `depth` counts the containers above `json`: the top value is at 0 and the items of a top-level
// list are at 1. The first failure anywhere returns nullopt all the way up, with `error` set once
// at the point of failure.
std::optional<HostValue> decode(const Json& json, int depth, QString& error) {
    if (depth > kMaxHostValueDepth) {
        error = QStringLiteral("value nested deeper than %1 levels").arg(kMaxHostValueDepth);
        return std::nullopt;
    }
    switch (json.type()) {
        case Json::value_t::null:
            return HostValue();
        case Json::value_t::boolean:
            return HostValue(json.get<bool>());
        case Json::value_t::number_integer:
            return HostValue(static_cast<std::int64_t>(json.get<Json::number_integer_t>()));
        case Json::value_t::number_unsigned: {
            const auto value = json.get<Json::number_unsigned_t>();
            // Unsigned numbers above the int64 maximum become reals and lose precision. For
            // example, 2^63 turns into a double of about 9.223372036854776e18, while anything up
            // to the maximum stays an exact integer.
            if (value >
                static_cast<Json::number_unsigned_t>(std::numeric_limits<std::int64_t>::max())) {
                return HostValue(static_cast<double>(value));
            }
            return HostValue(static_cast<std::int64_t>(value));
        }
        case Json::value_t::number_float:
            return HostValue(json.get<double>());
        case Json::value_t::string:
            return HostValue(fromStdString(json.get_ref<const std::string&>()));
        case Json::value_t::array: {
            HostValue::List items;
            items.reserve(json.size());
            for (const auto& item : json) {
                auto decoded = decode(item, depth + 1, error);
                if (!decoded) {
                    return std::nullopt;
                }
                items.push_back(std::move(*decoded));
            }
            return HostValue(std::move(items));
        }
        case Json::value_t::object: {
            HostValue::Map entries;
            entries.reserve(json.size());
            for (const auto& [key, item] : json.items()) {
                auto decoded = decode(item, depth + 1, error);
                if (!decoded) {
                    return std::nullopt;
                }
                entries.emplace_back(fromStdString(key), std::move(*decoded));
            }
            return HostValue(std::move(entries));
        }
        // Binary and discarded values have no HostValue counterpart, so they fall through to the
        // error below.
        case Json::value_t::binary:
        case Json::value_t::discarded:
            break;
    }
    error = QStringLiteral("not a JSON value");
    return std::nullopt;
}

}  // namespace

HostValueDecodeResult hostValueFromJson(const Json& json) {
    HostValueDecodeResult result;
    result.value = decode(json, 0, result.error);
    return result;
}

Json hostValueToJson(const HostValue& value) {
    switch (value.type()) {
        case HostValue::Type::null:
            return nullptr;
        case HostValue::Type::boolean:
            return value.toBool();
        case HostValue::Type::integer:
            return value.toInteger();
        case HostValue::Type::real:
            return value.toReal();
        case HostValue::Type::text:
            return value.toText().toStdString();
        case HostValue::Type::list: {
            Json items = Json::array();
            for (const auto& item : value.toList()) {
                items.push_back(hostValueToJson(item));
            }
            return items;
        }
        case HostValue::Type::map: {
            Json entries = Json::object();
            for (const auto& [key, item] : value.toMap()) {
                // Duplicate keys in a HostValue map collapse here: the later entry overwrites the
                // earlier one in the Json object.
                entries[key.toStdString()] = hostValueToJson(item);
            }
            return entries;
        }
    }
    return nullptr;
}

HostValueDecodeResult hostValueFromJsonText(const QByteArray& text) {
    // The parser itself would build every level of a deep document (and the conversion above
    // recurses): the nesting is counted first. The top container is one more than the levels
    // below it.
    if (jsonNestsDeeperThan(std::string_view(text.constData(), static_cast<size_t>(text.size())),
                            kMaxHostValueDepth + 1)) {
        // This is the same message the recursive check gives, so too-deep input reads the same
        // whichever check catches it.
        return {std::nullopt,
                QStringLiteral("value nested deeper than %1 levels").arg(kMaxHostValueDepth)};
    }
    // With exceptions disabled, malformed text comes back as a discarded value instead of
    // throwing. The nullptr means no parser callback is used.
    Json json = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        return {std::nullopt, QStringLiteral("not JSON")};
    }
    return hostValueFromJson(json);
}

QByteArray hostValueToJsonText(const HostValue& value) {
    return jsonToText(hostValueToJson(value));
}

QByteArray jsonToText(const Json& json) {
    // Indent -1 gives compact output, and ensure_ascii off keeps non-ASCII text as UTF-8. Invalid
    // UTF-8 in strings is replaced rather than throwing.
    const std::string text = json.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace platform
