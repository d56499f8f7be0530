// An answer's body sent compressed ("gzip" or "deflate"), decompressed as it arrives and never
// past a limit. The exchange decompresses by itself instead of letting Qt do it, so that one
// limit holds for what a body decompresses to however well it compresses: Qt's own safety check
// refuses well-compressed bodies far below that limit, and in the same words as broken ones.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

namespace onboarding {

class BodyInflater {
public:
    // What an exchange asks for: the encodings it decompresses.
    static constexpr const char* kAcceptEncoding = "gzip, deflate";

    enum class Encoding { identity, gzip, deflate, unknown };
    // The encoding that a Content-Encoding header names: identity when it names none.
    static Encoding encodingOf(const QByteArray& contentEncoding);

    enum class Status {
        more,    // everything given is decompressed (or `out` has passed the limit)
        ended,   // the compressed stream ended with the last input
        broken,  // not a stream of its encoding, or data after its end
    };

    BodyInflater();
    ~BodyInflater();
    BodyInflater(const BodyInflater&) = delete;
    BodyInflater& operator=(const BodyInflater&) = delete;

    // Appends what `input` decompresses to onto `out`, and stops as soon as `out` holds more
    // than `limit` bytes, so that no input can take more memory than that.
    Status feed(QByteArrayView input, QByteArray& out, qint64 limit);
    // Whether the compressed stream has ended (a body cut short has not).
    bool hasEnded() const { return _ended; }

private:
    struct Stream;
    std::unique_ptr<Stream> _stream;
    bool _ended = false;
};

}  // namespace onboarding
