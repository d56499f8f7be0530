/*
 * Checks requests in the sandbox and makes random tokens. jsonBody accepts a body only when the
 * Content-Type media type is application/json and the text parses to a JSON object; checkKeys
 * reports the first required key that is missing or of the wrong kind. checkUpload needs exactly
 * one multipart part with the rule's field name, matches its file name suffix and content type
 * against the allowed pairs, then inspects the bytes: a JPEG signature, or an MP4/QuickTime "ftyp"
 * box with a duration in the allowed range. Failures are returned as text, with an empty string
 * meaning the check passed.
 */
#include "sandbox/checks.h"

#include "sandbox/movie_duration.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

namespace sandbox {

std::optional<Json> jsonBody(const Exchange& ex) {
    const auto type = ex.wire.header("Content-Type");
    if (!type || mediaType(*type) != "application/json")
        return std::nullopt;
    // Parses with exceptions off, so malformed text yields a discarded value instead of throwing;
    // arrays and scalars are refused as well.
    Json body = Json::parse(ex.wire.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return std::nullopt;
    return body;
}

// Keys are checked in the order given and only the first failure is reported; keys not in the list
// are not looked at.
std::string checkKeys(const Json& body, const std::vector<std::pair<const char*, JsonKind>>& keys) {
    for (const auto& [key, kind] : keys) {
        const auto it = body.find(key);
        if (it == body.end())
            return std::string("\"") + key + "\" is missing";
        bool ok = false;
        switch (kind) {
            case JsonKind::String:
                ok = it->is_string();
                break;
            case JsonKind::Bool:
                ok = it->is_boolean();
                break;
            case JsonKind::BoolOrNull:
                ok = it->is_boolean() || it->is_null();
                break;
        }
        if (!ok)
            return std::string("\"") + key + "\" has the wrong type";
    }
    return {};
}

UploadCheck checkUpload(const Exchange& ex, const UploadRule& rule) {
    UploadCheck check;
    if (!ex.multipart) {
        check.formError = "the upload is not multipart/form-data";
        return check;
    }
    if (!ex.form.error.empty()) {
        check.formError = ex.form.error;
        return check;
    }
    for (const auto& part : ex.form.parts) {
        if (part.name != rule.field)
            continue;
        // A second part with the same name fails the check even when the first one was acceptable.
        if (check.part) {
            check.formError = "the part \"" + rule.field + "\" is sent twice";
            return check;
        }
        check.part = &part;
    }
    if (!check.part) {
        check.formError = "the part \"" + rule.field + "\" is missing";
        return check;
    }
    const Part& part = *check.part;
    // The file name must be strictly longer than the suffix, so a name that is only ".jpg" is
    // refused; the content type must match exactly, case included.
    const bool accepted = std::any_of(rule.files.begin(), rule.files.end(), [&](const auto& f) {
        return part.hasFileName && part.fileName.size() > f.first.size() &&
               part.fileName.compare(part.fileName.size() - f.first.size(), f.first.size(),
                                     f.first) == 0 &&
               part.contentType == f.second;
    });
    if (!accepted) {
        check.formError = "the part \"" + rule.field + "\" has an unexpected file name or type";
        // Cleared so a caller cannot use a part that was rejected.
        check.part = nullptr;
        return check;
    }
    const std::string& c = part.content;
    if (rule.content == Content::Jpeg) {
        // A JPEG starts with the bytes FF D8 FF, and more than three bytes are required.
        check.contentOk = c.size() > 3 && static_cast<unsigned char>(c[0]) == 0xFF &&
                          static_cast<unsigned char>(c[1]) == 0xD8 &&
                          static_cast<unsigned char>(c[2]) == 0xFF;
    } else {
        // An MP4 or QuickTime file starts with its "ftyp" box: a 32-bit size, then the type.
        if (c.size() >= 16 && c.compare(4, 4, "ftyp") == 0) {
            // The box size is big-endian: bytes 00 00 00 20 give 32, which must be at least 16 and
            // no more than the whole content.
            const uint32_t size = (static_cast<uint32_t>(static_cast<unsigned char>(c[0])) << 24) |
                                  (static_cast<unsigned char>(c[1]) << 16) |
                                  (static_cast<unsigned char>(c[2]) << 8) |
                                  static_cast<unsigned char>(c[3]);
            // The liveness recording runs for 8 s; a clip cut short or running on is refused.
            const auto seconds = movieDurationSeconds(c);
            // A file whose duration cannot be read fails as well as one outside the bounds.
            check.contentOk = size >= 16 && size <= c.size() && seconds &&
                              *seconds >= kShortestVideoSeconds && *seconds <= kLongestVideoSeconds;
        }
    }
    return check;
}

// Produces two lowercase hex digits per byte, so 16 bytes give 32 characters; throws if OpenSSL
// cannot supply random bytes.
std::string randomHex(size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char b : raw) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

// Only ASCII digits count, so an empty string, a sign or a space gives false.
bool isDigits(const std::string& s) {
    return !s.empty() &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace sandbox
