/*
 * Decompresses a gzip or zlib-wrapped body piece by piece through one zlib stream kept behind
 * `Stream`, which the constructor opens and the destructor closes only if opening succeeded.
 * `encodingOf` picks the encoding from a Content-Encoding header; `feed` is then called once per
 * arriving piece and appends output until a limit is passed. Reaching the stream's end sets
 * `_ended`, after which any further non-empty input is broken.
 */
#include "apis/body_inflater.h"

#include <zlib.h>

#include <array>

namespace onboarding {

// Keeps zlib's types out of the header; `open` records whether inflateInit2 succeeded, so that
// neither `feed` nor the destructor touches an unopened stream.
struct BodyInflater::Stream {
    z_stream z{};
    bool open = false;
};

BodyInflater::Encoding BodyInflater::encodingOf(const QByteArray& contentEncoding) {
    // Matching ignores case and surrounding blanks, so " GZip " is gzip; an absent header reads as
    // empty and counts as identity.
    const QByteArray name = contentEncoding.trimmed().toLower();
    if (name.isEmpty() || name == "identity") {
        return Encoding::identity;
    }
    if (name == "gzip" || name == "x-gzip") {
        return Encoding::gzip;
    }
    if (name == "deflate") {
        return Encoding::deflate;
    }
    return Encoding::unknown;
}

BodyInflater::BodyInflater() : _stream(std::make_unique<Stream>()) {
    // 32 on top of the window size reads both the gzip and the zlib wrapping ("deflate").
    _stream->open = inflateInit2(&_stream->z, MAX_WBITS + 32) == Z_OK;
}

BodyInflater::~BodyInflater() {
    if (_stream->open) {
        inflateEnd(&_stream->z);
    }
}

BodyInflater::Status BodyInflater::feed(QByteArrayView input, QByteArray& out, qint64 limit) {
    if (!_stream->open) {
        return Status::broken;
    }
    // An empty input changes nothing and only reports whether the end was already reached.
    if (input.isEmpty()) {
        return _ended ? Status::ended : Status::more;
    }
    if (_ended) {
        return Status::broken;
    }
    z_stream& z = _stream->z;
    // In slices, so that a size never overflows zlib's counters.
    constexpr qsizetype kSlice = 1024 * 1024;
    // Output comes out of zlib at most 16 KiB per inflate call.
    std::array<char, 16 * 1024> chunk;
    for (qsizetype offset = 0; offset < input.size(); offset += kSlice) {
        const QByteArrayView slice = input.sliced(offset, qMin(kSlice, input.size() - offset));
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(slice.data()));
        z.avail_in = static_cast<uInt>(slice.size());
        do {
            // The limit is checked before each inflate call, so `out` can pass it by up to one
            // chunk. For example, with a limit of 10000 and 9000 bytes already out, one call may
            // add 16384 bytes, giving 25384; the next pass then returns `more`, and the caller
            // sees the size.
            if (out.size() > limit) {
                return Status::more;
            }
            z.next_out = reinterpret_cast<Bytef*>(chunk.data());
            z.avail_out = static_cast<uInt>(chunk.size());
            const int result = inflate(&z, Z_NO_FLUSH);
            out.append(chunk.data(), static_cast<qsizetype>(chunk.size() - z.avail_out));
            if (result == Z_STREAM_END) {
                _ended = true;
                // Bytes left over after the stream's end, in this slice or in later ones, make the
                // body broken.
                const bool rest = z.avail_in != 0 || offset + slice.size() < input.size();
                return rest ? Status::broken : Status::ended;
            }
            // Z_BUF_ERROR means the input ran out with nothing more to produce; the loop moves on
            // to the next slice.
            if (result == Z_BUF_ERROR) {
                break;  // no progress possible: it needs more input
            }
            if (result != Z_OK) {
                return Status::broken;
            }
        } while (z.avail_in != 0 || z.avail_out == 0);
    }
    return Status::more;
}

}  // namespace onboarding
