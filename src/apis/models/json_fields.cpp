/*
 * Checks and parses service answers, and reads typed members out of their objects, turning every
 * failure into a DecodeError that names a key path. parseJson runs its checks in a fixed order:
 * the bytes as UTF-8, then the nesting depth on the raw text, then the parse itself;
 * parseJsonObject adds the object check. Every JsonFields reader first asks find, which treats
 * null like absence, then passes the value through expect, so a wrong type throws
 * DecodeError(type). When a nested record fails, within prefixes the parent key as the error
 * travels outward.
 */
#include "apis/models/json_fields.h"

#include "platform/json_nesting/json_nesting.h"

#include <limits>

namespace onboarding {

namespace {

// With an empty path the text names only the problem. Otherwise the path is quoted, as in `cannot
// read the answer: "data.phone" should be a string, found an integer`.
std::string describe(const std::string& where, const std::string& problem) {
    if (where.empty()) {
        return "cannot read the answer: " + problem;
    }
    return "cannot read the answer: \"" + where + "\" " + problem;
}

}  // namespace

DecodeError::DecodeError(Kind kind, std::string where, std::string problem)
    : std::runtime_error(describe(where, problem)),
      _kind(kind),
      _where(std::move(where)),
      _problem(std::move(problem)) {}

// A path that begins with '[' joins its parent without a dot. Parent "data" and path
// "cards[2].title" give "data.cards[2].title", and an empty path gives just the parent.
DecodeError DecodeError::within(const std::string& parent) const {
    std::string path = parent;
    if (!_where.empty()) {
        path += (_where.front() == '[' ? "" : ".") + _where;
    }
    return DecodeError(_kind, path, _problem);
}

// Each lead byte fixes how many continuation bytes follow and the allowed range for the first of
// them. Bytes 80–C1 and F5–FF are never valid leads. For example, ED A0 80 would encode a UTF-16
// surrogate and fails because A0 is above 9F.
bool isValidUtf8(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) {
            continue;
        }
        int extra = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (lead == 0xE0) {
                low = 0xA0;  // overlong
            } else if (lead == 0xED) {
                high = 0x9F;  // UTF-16 surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            if (lead == 0xF0) {
                low = 0x90;  // overlong
            } else if (lead == 0xF4) {
                high = 0x8F;  // beyond U+10FFFF
            }
        } else {
            return false;
        }
        // A sequence cut off by the end of the body fails here, before any byte past the end is
        // read.
        if (end - p < extra) {
            return false;
        }
        // Only the first continuation byte has the narrowed range; every later one must be in
        // 80–BF.
        if (*p < low || *p > high) {
            return false;
        }
        ++p;
        for (int i = 1; i < extra; ++i, ++p) {
            if (*p < 0x80 || *p > 0xBF) {
                return false;
            }
        }
    }
    return true;
}

// The depth is measured on the text before the parse builds anything. Parsing with exceptions off
// returns a discarded value for bad JSON instead of throwing.
Json parseJson(const QByteArray& body) {
    if (!isValidUtf8(body)) {
        throw DecodeError(DecodeError::Kind::format, {}, "is not valid UTF-8");
    }
    if (platform::jsonNestsDeeperThan(
            std::string_view(body.constData(), static_cast<size_t>(body.size())), kMaxJsonDepth)) {
        throw DecodeError(DecodeError::Kind::format, {}, "is nested too deeply");
    }
    Json value = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
    if (value.is_discarded()) {
        throw DecodeError(DecodeError::Kind::format, {}, "is not JSON");
    }
    return value;
}

Json parseJsonObject(const QByteArray& body) {
    Json value = parseJson(body);
    if (!value.is_object()) {
        throw DecodeError(DecodeError::Kind::type, {},
                          std::string("should be a JSON object, found ") + jsonTypeName(value));
    }
    return value;
}

// Indent -1 gives compact output, and ensure_ascii false keeps non-ASCII characters unescaped. The
// replace handler puts U+FFFD where a string holds invalid UTF-8 rather than throwing.
QString toCompactText(const Json& value) {
    return QString::fromStdString(value.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Signed and unsigned integers both read as "an integer"; the default covers the remaining kinds,
// such as binary and discarded values.
const char* jsonTypeName(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "an integer";
        case Json::value_t::number_float:
            return "a real number";
        default:
            return "an unknown value";
    }
}

JsonFields::JsonFields(const Json& object) : _object(object) {}

// A null value is reported as absent, so null never reaches expect and always leaves the member at
// its default.
const Json* JsonFields::find(const char* key) const {
    const auto it = _object.find(key);
    if (it == _object.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// The key is a std::string so that element paths such as "tags[3]" can be reported as well as
// plain keys.
void JsonFields::expect(const Json& value, bool ok, const std::string& key, const char* wanted) {
    if (!ok) {
        throw DecodeError(DecodeError::Kind::type, key,
                          std::string("should be ") + wanted + ", found " + jsonTypeName(value));
    }
}

DecodeError JsonFields::missing(const char* key) {
    return DecodeError(DecodeError::Kind::type, key, "is required but absent or null");
}

void JsonFields::read(const char* key, QString& member) const {
    if (const Json* value = find(key)) {
        expect(*value, value->is_string(), key, "a string");
        member = QString::fromStdString(value->get_ref<const std::string&>());
    }
}

// A value such as 9223372036854775808 is stored as unsigned and is larger than the qint64 maximum,
// so it is refused rather than wrapped. Negative and smaller values convert directly.
void JsonFields::read(const char* key, qint64& member) const {
    if (const Json* value = find(key)) {
        expect(*value, value->is_number_integer(), key, "an integer");
        if (value->is_number_unsigned() &&
            value->get<std::uint64_t>() >
                static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            throw DecodeError(DecodeError::Kind::type, key, "is an integer out of range");
        }
        member = value->get<qint64>();
    }
}

void JsonFields::read(const char* key, double& member) const {
    // An integer literal is the same number: services write 1000 for 1000.0.
    if (const Json* value = find(key)) {
        expect(*value, value->is_number(), key, "a number");
        member = value->get<double>();
    }
}

void JsonFields::read(const char* key, bool& member) const {
    if (const Json* value = find(key)) {
        expect(*value, value->is_boolean(), key, "a boolean");
        member = value->get<bool>();
    }
}

// A present boolean fills the optional; an absent or null key leaves it as it was rather than
// resetting it to empty.
void JsonFields::read(const char* key, std::optional<bool>& member) const {
    if (const Json* value = find(key)) {
        expect(*value, value->is_boolean(), key, "a boolean");
        member = value->get<bool>();
    }
}

// The strings are collected in a local list and assigned only at the end, so a bad element throws
// with the member unchanged.
void JsonFields::read(const char* key, QStringList& member) const {
    const Json* value = find(key);
    if (!value) {
        return;
    }
    expect(*value, value->is_array(), key, "an array");
    QStringList texts;
    std::size_t index = 0;
    for (const Json& element : *value) {
        expect(element, element.is_string(), key + ("[" + std::to_string(index++) + "]"),
               "a string");
        texts.append(QString::fromStdString(element.get_ref<const std::string&>()));
    }
    member = std::move(texts);
}

// The elements are copied as they are; their types are not checked here.
void JsonFields::readArray(const char* key, QList<Json>& member) const {
    const Json* value = find(key);
    if (!value) {
        return;
    }
    expect(*value, value->is_array(), key, "an array");
    member = QList<Json>(value->begin(), value->end());
}

// Absence is checked first, because read alone would silently keep the default for an absent or
// null key.
void JsonFields::require(const char* key, QString& member) const {
    if (!find(key)) {
        throw missing(key);
    }
    read(key, member);
}

// Each text becomes a JSON string, and an empty list gives [].
Json jsonList(const QStringList& texts) {
    Json array = Json::array();
    for (const QString& text : texts) {
        array.push_back(utf8(text));
    }
    return array;
}

}  // namespace onboarding
