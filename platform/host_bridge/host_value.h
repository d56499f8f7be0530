// The typed value that travels on a host channel. It mirrors the host toolkit's message codec:
// null, bool, 64-bit integer, real, text, list and map (text keys, insertion order kept). A text
// "true" and the boolean true are different values and compare unequal.
#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class HostValue {
public:
    using List = std::vector<HostValue>;
    using Map = std::vector<std::pair<QString, HostValue>>;
    enum class Type { null, boolean, integer, real, text, list, map };

    HostValue() = default;
    HostValue(std::nullptr_t) {}
    HostValue(bool value) : _data(value) {}
    HostValue(int value) : _data(std::int64_t{value}) {}
    HostValue(long value) : _data(std::int64_t{value}) {}
    HostValue(long long value) : _data(std::int64_t{value}) {}
    HostValue(double value) : _data(value) {}
    HostValue(QString value) : _data(std::move(value)) {}
    HostValue(const char* utf8) : _data(QString::fromUtf8(utf8)) {}
    HostValue(List value) : _data(std::move(value)) {}
    HostValue(Map value) : _data(std::move(value)) {}

    static HostValue list(std::initializer_list<HostValue> items) { return List(items); }
    static HostValue map(std::initializer_list<std::pair<QString, HostValue>> entries) {
        return Map(entries);
    }

    Type type() const { return static_cast<Type>(_data.index()); }
    bool isNull() const { return type() == Type::null; }
    bool isBool() const { return type() == Type::boolean; }
    bool isInteger() const { return type() == Type::integer; }
    bool isReal() const { return type() == Type::real; }
    bool isText() const { return type() == Type::text; }
    bool isList() const { return type() == Type::list; }
    bool isMap() const { return type() == Type::map; }

    // Each accessor expects its own type and throws std::bad_variant_access otherwise, so a
    // caller that skipped the type check fails loudly instead of reading a default.
    bool toBool() const { return std::get<bool>(_data); }
    std::int64_t toInteger() const { return std::get<std::int64_t>(_data); }
    double toReal() const { return std::get<double>(_data); }
    const QString& toText() const { return std::get<QString>(_data); }
    const List& toList() const { return std::get<List>(_data); }
    const Map& toMap() const { return std::get<Map>(_data); }

    // The entry of a map under that key; nullptr when this is no map or the key is absent.
    const HostValue* find(const QString& key) const;

    bool operator==(const HostValue& other) const { return _data == other._data; }

    // A short readable form for test failures and debugging (JSON-like, not a wire format).
    QString debugString() const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, QString, List, Map> _data;
};

}  // namespace platform
