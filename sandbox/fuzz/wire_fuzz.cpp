// Arbitrary bytes as a request the sandbox reads: its head, a chunked body, multipart parts,
// and an uploaded video's movie header.
#include "sandbox/movie_duration.h"
#include "sandbox/wire.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    if (const auto request = sandbox::parseWireRequest(raw)) {
        if (const auto type = request->header("Content-Type")) {
            sandbox::parseMultipart(*type, request->body);
        }
    }
    // The body alone under a fixed boundary reaches the part parser without a valid head.
    const auto form = sandbox::parseMultipart("multipart/form-data; boundary=\"b\"", raw);
    for (const auto& part : form.parts) {
        if (part.content.size() > raw.size())
            __builtin_trap();
    }
    if (const auto decoded = sandbox::fromBase64(raw)) {
        if (sandbox::fromBase64(sandbox::base64(*decoded)) != decoded)
            __builtin_trap();
    }
    if (const auto seconds = sandbox::movieDurationSeconds(raw)) {
        if (!(*seconds >= 0))
            __builtin_trap();
    }
    return 0;
}
