// What both services check of a request before acting on it: JSON bodies of the expected
// shape, and uploads with the expected part, file name, type and content.
#pragma once

#include "sandbox/service.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

enum class JsonKind { String, Bool, BoolOrNull };

// The body as a JSON object, or nothing when it is not JSON of type application/json.
std::optional<Json> jsonBody(const Exchange& ex);

// The first key that is absent or of another type, as a text for the error message; empty
// when every key is in order. Keys the service does not know are ignored.
std::string checkKeys(const Json& body, const std::vector<std::pair<const char*, JsonKind>>& keys);

enum class Content { Jpeg, IsoVideo };

// How long an uploaded liveness video may run: the recording lasts 8 s, give or take a frame
// and the encoder's rounding.
inline constexpr double kShortestVideoSeconds = 7.5;
inline constexpr double kLongestVideoSeconds = 8.5;

struct UploadRule {
    std::string field;
    // Accepted pairs of file-name suffix and part content type.
    std::vector<std::pair<std::string, std::string>> files;
    Content content;
};

// The uploaded part, or an error text naming what is wrong with the request's form.
struct UploadCheck {
    const Part* part = nullptr;
    std::string formError;  // the request is malformed (400)
    // The bytes are a JPEG picture / an MP4 or QuickTime video whose movie header gives a
    // running time within the limits above.
    bool contentOk = false;
};
UploadCheck checkUpload(const Exchange& ex, const UploadRule& rule);

// 128 random bits as hex, for tokens, sessions and request identifiers.
std::string randomHex(size_t bytes = 16);

bool isDigits(const std::string& s);

}  // namespace sandbox
