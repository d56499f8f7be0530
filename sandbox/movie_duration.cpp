#include "sandbox/movie_duration.h"

#include <cstdint>
#include <limits>

namespace sandbox {
namespace {

uint64_t bigEndian(const std::string& bytes, size_t at, size_t width) {
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

struct Box {
    std::string type;
    size_t body = 0;  // where the box's content starts
    size_t end = 0;   // one past its last byte
};

// The box that starts at `at` and must end by `limit`; nothing when its header is cut off or
// its size is impossible.
std::optional<Box> boxAt(const std::string& bytes, size_t at, size_t limit) {
    if (limit < at || limit - at < 8)
        return std::nullopt;
    uint64_t size = bigEndian(bytes, at, 4);
    size_t header = 8;
    if (size == 1) {  // a 64-bit size follows the type
        if (limit - at < 16)
            return std::nullopt;
        size = bigEndian(bytes, at + 8, 8);
        header = 16;
    } else if (size == 0) {  // the box runs to the end of its parent
        size = limit - at;
    }
    if (size < header || size > limit - at)
        return std::nullopt;
    return Box{bytes.substr(at + 4, 4), at + header, at + static_cast<size_t>(size)};
}

// The first box of that type among the boxes that fill [from, limit).
std::optional<Box> findBox(const std::string& bytes, size_t from, size_t limit, const char* type) {
    for (size_t at = from; at < limit;) {
        const auto box = boxAt(bytes, at, limit);
        if (!box)
            return std::nullopt;
        if (box->type == type)
            return box;
        at = box->end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<double> movieDurationSeconds(const std::string& bytes) {
    const auto movie = findBox(bytes, 0, bytes.size(), "moov");
    if (!movie)
        return std::nullopt;
    const auto header = findBox(bytes, movie->body, movie->end, "mvhd");
    if (!header)
        return std::nullopt;
    // Version and flags, creation and modification times, then the time scale and duration:
    // 32-bit times and duration in version 0, 64-bit ones in version 1.
    const size_t length = header->end - header->body;
    if (length < 4)
        return std::nullopt;
    const unsigned version = static_cast<unsigned char>(bytes[header->body]);
    const size_t timeWidth = version == 1 ? 8 : 4;
    if (version > 1 || length < 4 + 2 * timeWidth + 4 + timeWidth)
        return std::nullopt;
    const size_t scaleAt = header->body + 4 + 2 * timeWidth;
    const uint64_t scale = bigEndian(bytes, scaleAt, 4);
    const uint64_t duration = bigEndian(bytes, scaleAt + 4, timeWidth);
    // All ones is the format's "duration unknown".
    const uint64_t unknown =
        version == 1 ? std::numeric_limits<uint64_t>::max() : std::numeric_limits<uint32_t>::max();
    if (scale == 0 || duration == unknown)
        return std::nullopt;
    return static_cast<double>(duration) / static_cast<double>(scale);
}

}  // namespace sandbox
