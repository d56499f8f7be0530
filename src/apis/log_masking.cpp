#include "apis/log_masking.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <optional>
#include <string_view>
#include <vector>

#include <QStringList>
#include <QUrl>

#include "apis/models/json_fields.h"

namespace onboarding {

namespace {

// The masked names of both lists by their first byte: a pass over a long text compares, at each
// character, only the few names that could begin there.
using NameIndex = std::array<std::vector<std::string_view>, 256>;

const NameIndex& maskedNames() {
    static const NameIndex index = [] {
        NameIndex names;
        auto add = [&names](std::string_view name) {
            names[static_cast<unsigned char>(name.front())].push_back(name);
        };
        std::for_each(std::begin(kTokenMembers), std::end(kTokenMembers), add);
        std::for_each(std::begin(kPersonalMembers), std::end(kPersonalMembers), add);
        return names;
    }();
    return index;
}

const std::vector<std::string_view>& namesStartingWith(char c) {
    return maskedNames()[static_cast<unsigned char>(c)];
}

bool isMaskedName(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    const auto& names = namesStartingWith(key.front());
    return std::find(names.begin(), names.end(), key) != names.end();
}

// Whether a masked name begins at `at`.
bool nameAt(std::string_view text, std::size_t at) {
    for (std::string_view name : namesStartingWith(text[at])) {
        if (text.substr(at, name.size()) == name) {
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
                if (isMaskedName(it.key())) {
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

// The length of the masked member's head ("name" : ) that begins at `at`, or none.
std::optional<std::size_t> maskedHeadAt(std::string_view text, std::size_t at) {
    if (text[at] != '"' || at + 1 >= text.size()) {
        return std::nullopt;
    }
    for (std::string_view key : namesStartingWith(text[at + 1])) {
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
// masked name or an escaped character is left that the pass could not account for.
std::optional<QByteArray> maskText(std::string_view text) {
    QByteArray out;
    out.reserve(static_cast<qsizetype>(text.size()));
    std::size_t i = 0;
    while (i < text.size()) {
        if (const auto head = maskedHeadAt(text, i)) {
            out.append(text.data() + i, static_cast<qsizetype>(*head));
            out.append('"').append(kMaskedValue).append('"');
            i = endOfValue(text, i + *head);
            continue;
        }
        // "\u006ftp" reads as "otp" to a JSON reader (only the first 256 characters can spell
        // a name); a name outside a member head may be a masked member in a shape the pass does
        // not know (escaped inside a string, say).
        if (text[i] == '\\' && i + 5 < text.size() && text[i + 1] == 'u' &&
            text.substr(i + 2, 2) == "00") {
            return std::nullopt;
        }
        if (nameAt(text, i)) {
            return std::nullopt;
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

// Characters that could end a log line or drive a terminal: C0, DEL, C1, and the separators
// that Unicode counts as line breaks.
bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// How a control character stands in the log: as a JSON text writes it.
QString escapeOf(char16_t c) {
    switch (c) {
        case '\n':
            return QStringLiteral("\\n");
        case '\r':
            return QStringLiteral("\\r");
        case '\t':
            return QStringLiteral("\\t");
        default:
            return QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
    }
}

enum class Escape { controls, none };

// One pass: each character or escape is kept whole or not at all, so that the cut never splits
// a character's UTF-8 or an escape. `fullSize` is what the cut says the text came to.
QString forLog(const QString& text, qsizetype fullSize, qsizetype limit, Escape escape) {
    QString out;
    out.reserve(std::min(text.size(), limit));
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text[i + 1].unicode());
        const qsizetype units = pair ? 2 : 1;
        const QString escaped =
            escape == Escape::controls && isControl(c) ? escapeOf(c) : QString();
        qsizetype width = 3;  // UTF-8 bytes
        if (!escaped.isEmpty()) {
            width = escaped.size();
        } else if (pair) {
            width = 4;
        } else if (c < 0x80) {
            width = 1;
        } else if (c < 0x800) {
            width = 2;
        }
        if (bytes + width > limit) {
            return out + QStringLiteral("… [cut: %1 bytes in all]").arg(fullSize);
        }
        if (escaped.isEmpty()) {
            out.append(text.constData() + i, units);
        } else {
            out.append(escaped);
        }
        bytes += width;
        i += units;
    }
    return out;
}

}  // namespace

QString maskedBody(const QByteArray& body) {
    return forLog(masked(body), body.size(), kLoggedBodyLimit, Escape::controls);
}

QString maskedBody(const QString& body) {
    return maskedBody(body.toUtf8());
}

QString maskedAddress(const QString& address) {
    const qsizetype queryStart = address.indexOf(QLatin1Char('?'));
    if (queryStart < 0) {
        return loggableText(address);
    }
    qsizetype queryEnd = address.indexOf(QLatin1Char('#'), queryStart);
    if (queryEnd < 0) {
        queryEnd = address.size();
    }
    QStringList items =
        address.mid(queryStart + 1, queryEnd - queryStart - 1).split(QLatin1Char('&'));
    bool masked = false;
    for (QString& item : items) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        // Compared as a server reads the name: "%64aoNumber" is "daoNumber".
        const QByteArray name = QUrl::fromPercentEncoding(key.toUtf8()).toUtf8();
        if (isMaskedName(
                std::string_view(name.constData(), static_cast<std::size_t>(name.size())))) {
            item = key + QLatin1Char('=') + QLatin1String(kMaskedValue);
            masked = true;
        }
    }
    if (!masked) {
        return loggableText(address);
    }
    return loggableText(address.left(queryStart + 1) + items.join(QLatin1Char('&')) +
                        address.mid(queryEnd));
}

QString loggableText(const QString& text, qsizetype limit) {
    return forLog(text, text.toUtf8().size(), limit, Escape::controls);
}

QString cutLoggedText(const QString& text, qsizetype limit) {
    return forLog(text, text.toUtf8().size(), limit, Escape::none);
}

}  // namespace onboarding
