#include "apis/log_masking.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "apis/models/json_fields.h"

namespace onboarding {

namespace {

constexpr std::array<std::string_view, 4> kSecretKeys{"jwt", "sessionToConfirmed", "otp",
                                                      "answerQuestion"};

bool isSecretKey(const std::string& key) {
    for (std::string_view secret : kSecretKeys) {
        if (key == secret) {
            return true;
        }
    }
    return false;
}

// Walks the tree with a stack of its own, so that the walk's depth is not the call stack's.
bool maskTree(Json& root) {
    bool masked = false;
    std::vector<Json*> pending{&root};
    while (!pending.empty()) {
        Json* node = pending.back();
        pending.pop_back();
        if (node->is_object()) {
            for (auto it = node->begin(); it != node->end(); ++it) {
                if (isSecretKey(it.key())) {
                    *it = kMaskedValue;
                    masked = true;
                } else {
                    pending.push_back(&*it);
                }
            }
        } else if (node->is_array()) {
            for (Json& element : *node) {
                pending.push_back(&element);
            }
        }
    }
    return masked;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Past the closing quote of the string that opens at `from`; the end of a cut-off text.
std::size_t endOfString(std::string_view text, std::size_t from) {
    for (std::size_t i = from + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    return text.size();
}

// Where a value that begins at `from` ends: past a string, past the bracket that closes an
// object or array (the whole rest of a cut-off text), or at the separator after anything else.
std::size_t endOfValue(std::string_view text, std::size_t from) {
    if (from < text.size() && text[from] == '"') {
        return endOfString(text, from);
    }
    if (from < text.size() && (text[from] == '{' || text[from] == '[')) {
        std::size_t depth = 0;
        std::size_t i = from;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '"') {
                i = endOfString(text, i);
                continue;
            }
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                return i + 1;
            }
            ++i;
        }
        return text.size();
    }
    std::size_t i = from;
    while (i < text.size() && text[i] != ',' && text[i] != '}' && text[i] != ']' &&
           !isBlank(text[i])) {
        ++i;
    }
    return i;
}

// The length of the secret member's head ("name" : ) that begins at `at`, or none.
std::optional<std::size_t> secretHeadAt(std::string_view text, std::size_t at) {
    if (text[at] != '"') {
        return std::nullopt;
    }
    for (std::string_view key : kSecretKeys) {
        const std::size_t close = at + 1 + key.size();
        if (close < text.size() && text.substr(at + 1, key.size()) == key && text[close] == '"') {
            std::size_t i = close + 1;
            while (i < text.size() && isBlank(text[i])) {
                ++i;
            }
            if (i < text.size() && text[i] == ':') {
                ++i;
                while (i < text.size() && isBlank(text[i])) {
                    ++i;
                }
                return i - at;
            }
        }
    }
    return std::nullopt;
}

// Text that does not parse, masked in one pass that always reaches its end; none when a
// secret's name or an escaped character is left that the pass could not account for.
std::optional<QByteArray> maskText(std::string_view text) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(text.size()));
    std::size_t i = 0;
    while (i < text.size()) {
        if (const auto head = secretHeadAt(text, i)) {
            out.append(text.data() + i, static_cast<qsizetype>(*head));
            out.append('"').append(kMaskedValue).append('"');
            i = endOfValue(text, i + *head);
            continue;
        }
        // "\u006ftp" reads as "otp" to a JSON reader (only the first 256 characters can spell
        // a name); a name outside a member head may be a
        // secret in a shape the pass does not know (escaped inside a string, say).
        if (text[i] == '\\' && i + 5 < text.size() && text[i + 1] == 'u' &&
            text.substr(i + 2, 2) == "00") {
            return std::nullopt;
        }
        for (std::string_view key : kSecretKeys) {
            if (text.substr(i, key.size()) == key) {
                return std::nullopt;
            }
        }
        out.append(text[i]);
        ++i;
    }
    return out;
}

QString masked(const QByteArray& body) {
    try {
        Json tree = parseJson(body);
        if (!maskTree(tree)) {
            return QString::fromUtf8(body);
        }
        return toCompactText(tree);
    } catch (const DecodeError&) {
        const auto text = maskText(std::string_view(body.constData(), body.size()));
        return text ? QString::fromUtf8(*text) : QString::fromLatin1(kUnmaskableBody);
    }
}

// Cut at a character's first byte, so that the line stays valid UTF-8.
QString cutToLimit(const QString& text, qsizetype fullSize) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= kLoggedBodyLimit) {
        return text;
    }
    qsizetype end = kLoggedBodyLimit;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80) {
        --end;
    }
    bytes.truncate(end);
    return QString::fromUtf8(bytes) + QStringLiteral("… [cut: %1 bytes in all]").arg(fullSize);
}

}  // namespace

QString maskedBody(const QByteArray& body) {
    return cutToLimit(masked(body), body.size());
}

QString maskedBody(const QString& body) {
    return maskedBody(body.toUtf8());
}

}  // namespace onboarding
