#include "sandbox/png_picture.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace sandbox {
namespace {

void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put32(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

}  // namespace

std::string cardPng(uint32_t rgb) {
    constexpr int w = 320;
    constexpr int h = 200;
    constexpr int radius = 16;
    std::vector<unsigned char> raw;
    raw.reserve((w * 4 + 1) * h);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            const int cx = x < radius ? radius - x : (x >= w - radius ? x - (w - radius - 1) : 0);
            const int cy = y < radius ? radius - y : (y >= h - radius ? y - (h - radius - 1) : 0);
            const bool inside = cx * cx + cy * cy <= radius * radius;
            const bool chip = x >= 32 && x < 80 && y >= 70 && y < 106;
            uint32_t c = chip ? 0xd4b45a : rgb;
            raw.push_back(static_cast<unsigned char>(c >> 16));
            raw.push_back(static_cast<unsigned char>(c >> 8));
            raw.push_back(static_cast<unsigned char>(c));
            raw.push_back(inside ? 255 : 0);
        }
    }
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, raw.data(), raw.size()) != Z_OK) {
        throw std::runtime_error("cannot compress the card picture");
    }
    packed.resize(size);
    std::string header;
    put32(header, w);
    put32(header, h);
    header += static_cast<char>(8);  // bits per channel
    header += static_cast<char>(6);  // RGBA
    header += std::string(3, '\0');
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

}  // namespace sandbox
