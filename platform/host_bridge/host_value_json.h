// JSON carries host-channel values one to one: null, true/false, a number without fraction or
// exponent is an integer, any other number a real, a string a text, an array a list, an object a
// map (member order kept). The desktop host bridge and the demo speak it on their JSON lines.
#pragma once

#include "platform/host_bridge/host_value.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

using Json = nlohmann::ordered_json;

// Nesting deeper than this below a value's top is refused: a hostile line must not exhaust the
// stack, nor the memory of a parser that builds every level before it is checked.
inline constexpr int kMaxHostValueDepth = 256;

struct HostValueDecodeResult {
    std::optional<HostValue> value;
    QString error;  // why `value` is empty
};

// An integer that does not fit in 64 signed bits becomes the nearest real, as JSON readers do.
HostValueDecodeResult hostValueFromJson(const Json& json);
Json hostValueToJson(const HostValue& value);

// Parses one JSON document; a parse failure is reported in `error`, never thrown. A document
// nested too deep is refused before anything of it is built.
HostValueDecodeResult hostValueFromJsonText(const QByteArray& text);
// Compact JSON text. A real that JSON cannot hold (NaN, infinity) is written as null.
QByteArray hostValueToJsonText(const HostValue& value);

// Compact UTF-8 text of a JSON document; invalid UTF-8 is replaced instead of throwing.
QByteArray jsonToText(const Json& json);

}  // namespace platform
