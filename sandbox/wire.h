// A request as it came over the wire: request line, headers in order, body, multipart parts.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sandbox {

using Json = nlohmann::ordered_json;

struct Part {
    std::string name;
    std::string fileName;
    bool hasFileName = false;
    std::string contentType;
    std::string content;
};

struct WireRequest {
    std::string method;
    std::string target;  // as sent: path and query
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // chunked bodies are given decoded

    // The first header of that name, compared without case.
    std::optional<std::string> header(const std::string& name) const;
};

// Splits the raw bytes of one request. Nothing when the head is incomplete or malformed.
std::optional<WireRequest> parseWireRequest(const std::string& raw);

// The parts of a multipart/form-data body, in order, or an error text (never quoting the body).
struct MultipartResult {
    std::vector<Part> parts;
    std::string error;
};
MultipartResult parseMultipart(const std::string& contentType, const std::string& body);

// The media type of a Content-Type value, lower case, without parameters.
std::string mediaType(const std::string& contentType);

std::string base64(const std::string& bytes);
// Nothing when the text is not base64.
std::optional<std::string> fromBase64(const std::string& text);

}  // namespace sandbox
