/*
 * Draws the sandbox's pictures pixel by pixel into RGBA buffers and writes them out as minimal PNG
 * files. cardPng and logoPng fill a row-major vector of 0xRRGGBBAA values. encodePng turns that
 * vector into raw scanlines, compresses them with zlib and wraps them in IHDR, IDAT and IEND
 * chunks built by chunk and put32. kLetters and kLetterCount must agree, because the logo reads
 * one string per letter and row by index.
 */
#include "sandbox/png_picture.h"

#include <zlib.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace sandbox {
namespace {

// Appends v most significant byte first, as PNG stores its integers: 0x12345678 gives 12 34 56 78.
void put32(std::string& out, uint32_t v) {
    out += static_cast<char>(v >> 24);
    out += static_cast<char>(v >> 16);
    out += static_cast<char>(v >> 8);
    out += static_cast<char>(v);
}

// Writes a PNG chunk: the data length (not counting the type), the four-letter type and the data,
// then a CRC-32 taken over the type and data together.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    put32(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

// An RGBA picture of w x h, one row after another, as a PNG file.
std::string encodePng(int w, int h, const std::vector<uint32_t>& rgba) {
    std::vector<unsigned char> raw;
    // Each row takes one filter byte plus four bytes per pixel, so the 320 x 200 card needs 1281 *
    // 200 bytes.
    raw.reserve((static_cast<std::size_t>(w) * 4 + 1) * h);
    for (int y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rgba[static_cast<std::size_t>(y) * w + x];
            // Each pixel holds 0xRRGGBBAA, so its bytes go out in R, G, B, A order.
            for (const int shift : {24, 16, 8, 0})
                raw.push_back(static_cast<unsigned char>(c >> shift));
        }
    }
    // compressBound leaves room for the worst case. compress then shrinks size to the bytes it
    // wrote, giving the zlib stream that IDAT holds.
    uLongf size = compressBound(raw.size());
    std::string packed(size, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &size, raw.data(), raw.size()) != Z_OK) {
        throw std::runtime_error("cannot compress the picture");
    }
    packed.resize(size);
    std::string header;
    put32(header, static_cast<uint32_t>(w));
    put32(header, static_cast<uint32_t>(h));
    header += static_cast<char>(8);  // bits per channel
    header += static_cast<char>(6);  // RGBA
    // Compression method, filter method and interlace are all 0: deflate, adaptive filtering, no
    // interlace.
    header += std::string(3, '\0');
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    return png;
}

// Adds full alpha to a 0xRRGGBB colour: 0x1f8a4c becomes 0x1f8a4cff.
uint32_t opaque(uint32_t rgb) {
    return rgb << 8 | 0xff;
}

// The letters of the bank's name, five cells wide and seven high.
const char* const kLetters[] = {
    // O      R        V        A        N        E
    ".###.", "####.", "#...#", ".###.", "#...#", "#####",  //
    "#...#", "#...#", "#...#", "#...#", "##..#", "#....",  //
    "#...#", "#...#", "#...#", "#...#", "#.#.#", "#....",  //
    "#...#", "####.", "#...#", "#####", "#..##", "####.",  //
    "#...#", "#.#..", "#...#", "#...#", "#...#", "#....",  //
    "#...#", "#..#.", ".#.#.", "#...#", "#...#", "#....",  //
    ".###.", "#...#", "..#..", "#...#", "#...#", "#####",
};
// Each row of kLetters holds this many strings, one per letter, so row r of letter l is kLetters[r
// * kLetterCount + l].
constexpr int kLetterCount = 6;

}  // namespace

std::string cardPng(uint32_t rgb) {
    constexpr int w = 320;
    constexpr int h = 200;
    constexpr int radius = 16;
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // cx and cy measure how far a pixel lies past the centre of its nearest corner circle,
            // and are 0 along the straight edges. At (0, 0) both are 16 and 512 > 256, so the
            // corner is transparent. At (10, 10) both are 6 and the pixel is drawn.
            const int cx = x < radius ? radius - x : (x >= w - radius ? x - (w - radius - 1) : 0);
            const int cy = y < radius ? radius - y : (y >= h - radius ? y - (h - radius - 1) : 0);
            const bool inside = cx * cx + cy * cy <= radius * radius;
            // The chip is a fixed 48 x 36 gold rectangle, whatever the card colour.
            const bool chip = x >= 32 && x < 80 && y >= 70 && y < 106;
            const uint32_t c = chip ? 0xd4b45a : rgb;
            // Corner pixels keep the colour but get alpha 0, so only the rounded shape shows.
            pixels[static_cast<std::size_t>(y) * w + x] = c << 8 | (inside ? 0xff : 0);
        }
    }
    return encodePng(w, h, pixels);
}

std::string logoPng() {
    constexpr int w = 540;
    constexpr int h = 180;
    // The mark takes about three fifths of the width, with room around it as a logo has.
    constexpr int cell = 7;
    constexpr int letterGap = 10;
    constexpr int emblem = 7 * cell;  // the emblem's diameter, as high as a letter
    constexpr int emblemGap = 16;
    constexpr uint32_t green = 0x1f8a4c;
    constexpr uint32_t darkGreen = 0x14502d;
    // The word is 6*35 + 5*10 = 260 wide. The mark starts at left = 107, ends at 432 and spans
    // rows 65 to 113, so the middle row 90 crosses the emblem and every letter.
    constexpr int wordWidth = kLetterCount * 5 * cell + (kLetterCount - 1) * letterGap;
    constexpr int left = (w - emblem - emblemGap - wordWidth) / 2;
    constexpr int top = (h - 7 * cell) / 2;
    constexpr int wordLeft = left + emblem + emblemGap;

    // Zero pixels are fully transparent and form the logo's ground.
    std::vector<uint32_t> pixels(static_cast<std::size_t>(w) * h, 0);
    auto at = [&](int x, int y) -> uint32_t& {
        return pixels[static_cast<std::size_t>(y) * w + x];
    };
    // A green disc with a white ring inside it.
    const double centreX = left + emblem / 2.0;
    const double centreY = top + emblem / 2.0;
    for (int y = top; y < top + emblem; ++y) {
        for (int x = left; x < left + emblem; ++x) {
            // Distances are taken from pixel centres. Pixels within half the diameter (24.5) are
            // drawn green, and those from 13.72 to 18.13 from the centre form the white ring.
            const double dx = x + 0.5 - centreX;
            const double dy = y + 0.5 - centreY;
            const double r = std::sqrt(dx * dx + dy * dy);
            if (r <= emblem / 2.0)
                at(x, y) = opaque(r >= emblem * 0.28 && r <= emblem * 0.37 ? 0xffffff : green);
        }
    }
    for (int letter = 0; letter < kLetterCount; ++letter) {
        const int x0 = wordLeft + letter * (5 * cell + letterGap);
        for (int row = 0; row < 7; ++row) {
            for (int column = 0; column < 5; ++column) {
                // Only '#' cells are painted, each as a 7 x 7 block.
                if (kLetters[row * kLetterCount + letter][column] != '#')
                    continue;
                for (int y = 0; y < cell; ++y) {
                    for (int x = 0; x < cell; ++x)
                        at(x0 + column * cell + x, top + row * cell + y) = opaque(darkGreen);
                }
            }
        }
    }
    return encodePng(w, h, pixels);
}

}  // namespace sandbox
