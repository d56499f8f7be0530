/*
 * Builds a PNG in memory by hand: rows of one RGBA colour are streamed through zlib deflate, and
 * the compressed data is wrapped between an IHDR header and an IEND terminator by the chunk
 * helper.
 */
#include "test_support/test_pictures.h"

#include <zlib.h>

#include <QtEndian>
#include <vector>

namespace test_support {
namespace {

// Frames a chunk as the big-endian length of the data alone, then the four-byte type and the data,
// then a CRC-32 over type and data together, which is why they are joined first.
void chunk(QByteArray& png, const char* type, const QByteArray& data) {
    const QByteArray typed = QByteArray(type, 4) + data;
    char size[4];
    qToBigEndian<quint32>(static_cast<quint32>(data.size()), size);
    png.append(size, 4);
    png.append(typed);
    char crc[4];
    qToBigEndian<quint32>(
        static_cast<quint32>(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                   static_cast<uInt>(typed.size()))),
        crc);
    png.append(crc, 4);
}

}  // namespace

QByteArray solidPng(int width, int height) {
    // Rows of RGBA, each after its filter byte "none", deflated row by row: the whole picture
    // is never held in memory.
    std::vector<Bytef> row(static_cast<std::size_t>(width) * 4 + 1, 0x80);
    // Filter byte 0 means none, and every channel stays 0x80, so a width of 2 gives a 9-byte row.
    row[0] = 0;
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    QByteArray packed;
    std::vector<Bytef> out(1 << 16);
    // The extra pass at y == height adds no input and finishes the stream; the inner loop keeps
    // draining while the 64 KiB output buffer comes back full.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        stream.next_in = last ? nullptr : row.data();
        stream.avail_in = last ? 0 : static_cast<uInt>(row.size());
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(reinterpret_cast<const char*>(out.data()),
                          static_cast<qsizetype>(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);

    QByteArray header(13, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(width), header.data());
    qToBigEndian<quint32>(static_cast<quint32>(height), header.data() + 4);
    header[8] = 8;  // bits per channel
    header[9] = 6;  // RGBA
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", {});
    return png;
}

}  // namespace test_support
