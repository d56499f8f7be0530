// Reading and writing the service's JSON records.
//
// Answers are read strictly: a key that is absent or null keeps the member's default, a present
// value of another JSON type fails the whole answer. Members are initialised to their defaults
// in the record declarations, and `JsonFields::read` leaves a member alone when its key is
// absent, so the declaration is the one place where a default is written down.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>

namespace onboarding {

using Json = nlohmann::ordered_json;

// Why an answer could not be read. The text names the key and the JSON types involved and never
// quotes the body: answers carry session tokens.
class DecodeError : public std::runtime_error {
public:
    enum class Kind { format, type };

    DecodeError(Kind kind, std::string where, std::string problem);

    Kind kind() const { return _kind; }
    // Dotted key path inside the answer ("data.cards[2].title"); empty for the top level.
    const std::string& where() const { return _where; }
    const std::string& problem() const { return _problem; }

    // The same error seen from the record that holds `parent`.
    DecodeError within(const std::string& parent) const;

private:
    Kind _kind;
    std::string _where;
    std::string _problem;
};

// Answers never nest this deep; refusing deeper text keeps every later walk (decoding, copying,
// logging) far from the stack's limit whatever the service sends.
inline constexpr int kMaxJsonDepth = 100;

bool isValidUtf8(const QByteArray& bytes);

// Any JSON value from the bytes: UTF-8 first, then JSON, nested at most kMaxJsonDepth deep.
// Throws DecodeError(format).
Json parseJson(const QByteArray& body);
// As parseJson, and the top level must be an object (DecodeError(type) otherwise).
Json parseJsonObject(const QByteArray& body);

// Compact JSON text with non-ASCII characters as they are; what every request record sends.
QString toCompactText(const Json& value);

inline std::string utf8(const QString& text) {
    return text.toStdString();
}

const char* jsonTypeName(const Json& value);

class JsonFields {
public:
    // `object` must be a JSON object; records get one from `parseJsonObject` or from a parent.
    explicit JsonFields(const Json& object);

    // Each `read` leaves `member` unchanged when the key is absent or null and throws
    // DecodeError(type) when the value has another JSON type.
    void read(const char* key, QString& member) const;
    void read(const char* key, qint64& member) const;  // integer literal only
    void read(const char* key, double& member) const;  // any JSON number
    void read(const char* key, bool& member) const;
    void read(const char* key, std::optional<bool>& member) const;
    void read(const char* key, QStringList& member) const;       // array of strings
    void readArray(const char* key, QList<Json>& member) const;  // array of any values, as is

    template <typename Record>
    void read(const char* key, Record& member) const {
        const Json* value = find(key);
        member = value ? decodeNested<Record>(*value, key) : Record::fromJson(Json::object());
    }

    template <typename Record>
    void read(const char* key, QList<Record>& member) const {
        const Json* value = find(key);
        if (!value) {
            return;
        }
        expect(*value, value->is_array(), key, "an array");
        QList<Record> items;
        items.reserve(static_cast<qsizetype>(value->size()));
        std::size_t index = 0;
        for (const Json& element : *value) {
            items.append(
                decodeNested<Record>(element, key + ("[" + std::to_string(index++) + "]")));
        }
        member = std::move(items);
    }

    // A key without a default: absent or null fails like a wrong type.
    void require(const char* key, QString& member) const;
    template <typename Record>
    void require(const char* key, Record& member) const {
        const Json* value = find(key);
        if (!value) {
            throw missing(key);
        }
        member = decodeNested<Record>(*value, key);
    }

    // A key that is read only to check its type.
    template <typename T>
    void test(const char* key) const {
        T ignored{};
        read(key, ignored);
    }

private:
    const Json* find(const char* key) const;  // nullptr for absent or null
    static void expect(const Json& value, bool ok, const std::string& key, const char* wanted);
    static DecodeError missing(const char* key);

    template <typename Record>
    static Record decodeNested(const Json& value, const std::string& where) {
        expect(value, value.is_object(), where, "an object");
        try {
            return Record::fromJson(value);
        } catch (const DecodeError& error) {
            throw error.within(where);
        }
    }

    const Json& _object;
};

// Writing answer records back as maps (their `toJson`).
inline Json jsonText(const QString& text) {
    return utf8(text);
}
inline Json jsonFlag(const std::optional<bool>& flag) {
    return flag ? Json(*flag) : Json(nullptr);
}
template <typename Record>
Json jsonList(const QList<Record>& records) {
    Json array = Json::array();
    for (const Record& record : records) {
        array.push_back(record.toJson());
    }
    return array;
}
Json jsonList(const QStringList& texts);

}  // namespace onboarding
