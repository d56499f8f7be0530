// Builds a camera frame from the input (format, sizes, up to three planes with their own
// strides, pixel sizes and bytes) and converts it. A malformed frame may be refused with
// std::invalid_argument; nothing may read outside a plane.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "verification_engine/src/utils/inage_utils.h"

namespace {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : _data(data), _size(size) {}
    std::uint8_t byte() { return _pos < _size ? _data[_pos++] : 0; }
    int u16() { return byte() | (byte() << 8); }
    int s16() { return static_cast<std::int16_t>(u16()); }
    std::vector<std::uint8_t> bytes(std::size_t n) {
        n = std::min(n, _size - _pos);
        std::vector<std::uint8_t> out(_data + _pos, _data + _pos + n);
        _pos += n;
        return out;
    }

private:
    const std::uint8_t* _data;
    std::size_t _size;
    std::size_t _pos = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    platform::CameraImage frame;
    const std::uint8_t format = in.byte();
    frame.format = format % 3 == 0   ? platform::ImageFormatGroup::yuv420
                   : format % 3 == 1 ? platform::ImageFormatGroup::bgra8888
                                     : platform::ImageFormatGroup::nv21;
    // Sizes stay small enough for quick runs; negative and zero sizes are kept.
    frame.width = in.s16() % 700;
    frame.height = in.s16() % 700;
    const int planes = in.byte() % 4;
    for (int p = 0; p < planes; ++p) {
        platform::CameraPlane plane;
        plane.bytesPerRow = in.s16();
        const std::uint8_t flags = in.byte();
        if (flags & 1) {
            plane.bytesPerPixel = static_cast<std::int8_t>(in.byte());
        }
        if (flags & 2) {
            plane.width = in.s16() % 700;
        }
        if (flags & 4) {
            plane.height = in.s16() % 700;
        }
        plane.bytes = std::make_shared<const std::vector<std::uint8_t>>(in.bytes(in.u16()));
        frame.planes.push_back(std::move(plane));
    }
    try {
        const QImage image = verification_engine::ImageUtils::convertCameraImage(frame);
        if (!image.isNull() && (image.width() <= 0 || image.height() <= 0)) {
            __builtin_trap();
        }
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
