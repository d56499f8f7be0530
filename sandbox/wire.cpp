/*
 * Parses raw HTTP request bytes into a WireRequest, splits multipart/form-data bodies into parts,
 * and encodes and decodes base64. parseWireRequest cuts the head at the first blank line, splits
 * the request line and headers, and decodes a chunked body through dechunk. parseMultipart reads
 * the boundary from the Content-Type through parameter and walks the body delimiter by delimiter.
 * Bad input is answered with nullopt or an error text at the first problem found.
 */
#include "sandbox/wire.h"

#include <algorithm>
#include <cctype>

namespace sandbox {
namespace {

// Goes through unsigned char because std::tolower on a negative char, as bytes above 0x7F are
// where char is signed, is undefined.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Strips only spaces and tabs, not line breaks; an empty or all-blank string gives an empty one.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Each chunk is a hexadecimal size line, that many bytes, then two bytes; the zero-size chunk ends
// decoding, and nothing after its size line is read. Example: "5\r\nhello\r\n0\r\n\r\n" gives
// "hello". Input with no CRLF at all, an empty body included, gives nothing.
std::optional<std::string> dechunk(const std::string& body) {
    std::string out;
    size_t pos = 0;
    while (true) {
        const auto eol = body.find("\r\n", pos);
        if (eol == std::string::npos)
            return std::nullopt;
        // The size line: hexadecimal digits, optionally followed by extensions after ';'.
        std::string line = body.substr(pos, eol - pos);
        line = line.substr(0, line.find(';'));
        // At most 15 hex digits keeps the size below 2^60; an empty size line, as when "\r\n"
        // stands where a size was due, is rejected.
        if (line.empty() || line.size() > 15 ||
            line.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
            return std::nullopt;
        const size_t size = std::stoul(line, nullptr, 16);
        pos = eol + 2;
        if (size == 0)
            return out;
        // Compared without adding to the size, which could wrap around.
        if (size > body.size() - pos || body.size() - pos - size < 2)
            return std::nullopt;
        out.append(body, pos, size);
        pos += size + 2;
    }
}

// The value of one parameter of a header value such as `form-data; name="file"`.
std::optional<std::string> parameter(const std::string& value, const std::string& wanted) {
    // Scanning starts after the first ';', so the media type itself is never taken for a
    // parameter; with no ';' the answer is nothing.
    size_t pos = value.find(';');
    while (pos != std::string::npos && pos < value.size()) {
        ++pos;
        while (pos < value.size() && (value[pos] == ' ' || value[pos] == '\t'))
            ++pos;
        const auto eq = value.find('=', pos);
        // A parameter lacking '=' ahead of the wanted one ends the search with nothing.
        if (eq == std::string::npos)
            return std::nullopt;
        // Keys are lowered but wanted is compared as given, so it must be passed in lower case;
        // the match is exact, so wanted "name" never matches a "filename" key.
        const std::string key = lower(trim(value.substr(pos, eq - pos)));
        std::string v;
        size_t end = eq + 1;
        // A quoted value runs to the next unescaped quote and may hold ';'; a backslash takes the
        // following character literally, so name="a\"b" gives a"b.
        if (end < value.size() && value[end] == '"') {
            ++end;
            while (end < value.size() && value[end] != '"') {
                if (value[end] == '\\' && end + 1 < value.size())
                    ++end;
                v += value[end++];
            }
            if (end >= value.size())
                return std::nullopt;  // unterminated quotes
            ++end;
        } else {
            const auto semi = value.find(';', end);
            v = trim(value.substr(end, semi == std::string::npos ? std::string::npos : semi - end));
            end = semi == std::string::npos ? value.size() : semi;
        }
        if (key == wanted)
            return v;
        // Scanning resumes at the next ';' past this value. Example: in form-data; name="file";
        // filename="a.txt", asking for filename passes over name and answers a.txt.
        pos = value.find(';', end);
    }
    return std::nullopt;
}

}  // namespace

// Scans the headers in arrival order, lowering each name on every call, so a repeated header
// answers its first value.
std::optional<std::string> WireRequest::header(const std::string& name) const {
    const std::string wanted = lower(name);
    for (const auto& [key, value] : headers) {
        if (lower(key) == wanted)
            return value;
    }
    return std::nullopt;
}

std::optional<WireRequest> parseWireRequest(const std::string& raw) {
    // Nothing is parsed until the blank line ending the head is present, so a head still being
    // received answers nothing.
    const auto headEnd = raw.find("\r\n\r\n");
    if (headEnd == std::string::npos)
        return std::nullopt;
    WireRequest req;
    const auto lineEnd = raw.find("\r\n");
    const std::string line = raw.substr(0, lineEnd);
    const auto sp1 = line.find(' ');
    // The method is before the first space and the target between the first and last space; the
    // word after the last space is not checked. "GET / HTTP/1.1" gives GET and "/", and a line
    // with one space is rejected.
    const auto sp2 = line.rfind(' ');
    if (sp1 == std::string::npos || sp2 == sp1)
        return std::nullopt;
    req.method = line.substr(0, sp1);
    req.target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    // When the head is only the request line, lineEnd equals headEnd, pos starts past headEnd and
    // no header is read.
    size_t pos = lineEnd + 2;
    while (pos < headEnd) {
        // Since the head ends in "\r\n\r\n", the last header line finds its CRLF at headEnd, so
        // eol never passes the head.
        const auto eol = raw.find("\r\n", pos);
        const std::string h = raw.substr(pos, eol - pos);
        pos = eol + 2;
        const auto colon = h.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        // Values are trimmed but names kept as sent; header() copes by lowering both sides.
        req.headers.emplace_back(h.substr(0, colon), trim(h.substr(colon + 1)));
    }
    // Content-Length is not consulted; the body is whatever raw holds past the head.
    req.body = raw.substr(headEnd + 4);
    const auto te = req.header("Transfer-Encoding");
    // Any Transfer-Encoding value containing "chunked", in any case, triggers decoding, and a
    // malformed chunked body rejects the whole request.
    if (te && lower(*te).find("chunked") != std::string::npos) {
        auto decoded = dechunk(req.body);
        if (!decoded)
            return std::nullopt;
        req.body = std::move(*decoded);
    }
    return req;
}

std::string mediaType(const std::string& contentType) {
    // Example: "Multipart/Form-Data; boundary=x" gives "multipart/form-data"; with no ';' the
    // whole value is trimmed and lowered.
    return lower(trim(contentType.substr(0, contentType.find(';'))));
}

MultipartResult parseMultipart(const std::string& contentType, const std::string& body) {
    MultipartResult result;
    if (mediaType(contentType) != "multipart/form-data") {
        result.error = "the body is not multipart/form-data";
        return result;
    }
    const auto boundary = parameter(contentType, "boundary");
    // Boundaries of 1 to 70 characters are accepted, the length limit multipart sets.
    if (!boundary || boundary->empty() || boundary->size() > 70) {
        result.error = "the multipart boundary is missing or invalid";
        return result;
    }
    const std::string delimiter = "--" + *boundary;
    // Any preamble before the first delimiter is skipped.
    size_t pos = body.find(delimiter);
    if (pos == std::string::npos) {
        result.error = "the multipart body holds no boundary";
        return result;
    }
    pos += delimiter.size();
    while (true) {
        // After a delimiter, "--" closes the body and CRLF starts a part; text after the closing
        // delimiter is ignored, and a body ending right after a delimiter fails the line-break
        // test.
        if (body.compare(pos, 2, "--") == 0)
            return result;  // closing delimiter
        if (body.compare(pos, 2, "\r\n") != 0) {
            result.error = "a multipart boundary is not followed by a line break";
            return result;
        }
        pos += 2;
        const auto headEnd = body.find("\r\n\r\n", pos);
        if (headEnd == std::string::npos) {
            result.error = "a multipart part has no complete header";
            return result;
        }
        Part part;
        bool hasDisposition = false;
        size_t hp = pos;
        // Each header line is cut at CRLF or at headEnd; only Content-Disposition and Content-Type
        // are used, and a later one overwrites what an earlier one set.
        while (hp < headEnd) {
            auto eol = body.find("\r\n", hp);
            if (eol > headEnd)
                eol = headEnd;
            const std::string h = body.substr(hp, eol - hp);
            hp = eol + 2;
            const auto colon = h.find(':');
            if (colon == std::string::npos) {
                result.error = "a multipart part header is malformed";
                return result;
            }
            const std::string key = lower(trim(h.substr(0, colon)));
            const std::string value = trim(h.substr(colon + 1));
            if (key == "content-disposition") {
                if (mediaType(value) != "form-data") {
                    result.error = "a multipart part is not form-data";
                    return result;
                }
                const auto name = parameter(value, "name");
                if (!name) {
                    result.error = "a multipart part has no name";
                    return result;
                }
                hasDisposition = true;
                part.name = *name;
                // hasFileName tells an empty filename="" apart from no filename at all.
                if (auto file = parameter(value, "filename")) {
                    part.fileName = *file;
                    part.hasFileName = true;
                }
            } else if (key == "content-type") {
                part.contentType = value;
            }
        }
        if (!hasDisposition) {
            result.error = "a multipart part has no Content-Disposition";
            return result;
        }
        const size_t contentStart = headEnd + 4;
        // Content stops at the CRLF before the next delimiter, so that CRLF belongs to the
        // delimiter; a delimiter inside the content without a CRLF before it does not end the
        // part.
        const auto next = body.find("\r\n" + delimiter, contentStart);
        if (next == std::string::npos) {
            result.error = "the multipart body ends without its closing boundary";
            return result;
        }
        part.content = body.substr(contentStart, next - contentStart);
        result.parts.push_back(std::move(part));
        pos = next + 2 + delimiter.size();
    }
}

// Encodes each three bytes as four characters, padding a last short group with '='; the reserve is
// the exact output length, 5 bytes giving 8 characters.
std::string base64(const std::string& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // Example: "Ma" has no full group, so only this tail runs: v is 0x4D6100, giving indexes 19,
    // 22 and 4 and one '=', "TWE=".
    if (i < bytes.size()) {
        unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size())
            v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += table[(v >> 18) & 63];
        out += table[(v >> 12) & 63];
        // With only one leftover byte the third character is '=' too, so "M" becomes "TQ==".
        out += i + 1 < bytes.size() ? table[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// Takes six bits per character and emits a byte whenever eight have gathered, dropping leftover
// bits at the end. Example: "TWE=" yields "Ma", and an empty text an empty string.
std::optional<std::string> fromBase64(const std::string& text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    size_t padding = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') {
            v = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            v = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            v = c - '0' + 52;
        } else if (c == '+') {
            v = 62;
        } else if (c == '/') {
            v = 63;
        } else if (c == '=') {
            ++padding;
            continue;
        } else {
            return std::nullopt;
        }
        // '=' is accepted only at the end: once one has been seen, any later data character
        // rejects the text.
        if (padding > 0)
            return std::nullopt;  // data after padding
        // Only the low bits of buffer are read, so older bits shifting out of the top do no harm.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buffer >> bits) & 0xFF);
        }
    }
    // The length must be a multiple of four with at most two '='; whitespace and line breaks were
    // already rejected above.
    if (padding > 2 || (text.size() % 4) != 0)
        return std::nullopt;
    return out;
}

}  // namespace sandbox
