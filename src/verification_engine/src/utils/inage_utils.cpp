/*
 * Turns camera frames into RGBA pictures and prepares them for the models: it crops the capture
 * window, resizes, rotates and samples pixels into float tensors. A YUV 4:2:0 frame is checked for
 * planes and strides, then given a picture through newPicture, which bounds its size. Each pair of
 * rows goes to the yuv row kernels when all its bytes lie inside the planes, and otherwise falls
 * back to a per-pixel loop. cropImage maps the mask rectangle from screen units to image pixels.
 * TensorSampler keeps its sampling tables between calls on pictures of the same size.
 */
#include "verification_engine/src/utils/inage_utils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include <QTransform>

#include "verification_engine/src/utils/pixel_rows.h"

namespace verification_engine {

namespace {

using platform::CameraImage;
using platform::CameraPlane;
using platform::ImageFormatGroup;

// No camera frame or judged picture comes near this; larger sizes are refused before any
// allocation is tried.
constexpr int maxSide = 1 << 15;
// 2^26 pixels is 256 MiB at four bytes each. Two sides of 32768 would give 2^30 pixels, so the
// product check below limits sizes that the side checks let through.
constexpr std::int64_t maxPixels = std::int64_t{1} << 26;

// The product is taken in 64 bits, so a size such as 32768 × 32768 cannot overflow int before it
// is compared.
bool allowedSize(int width, int height) {
    return width > 0 && height > 0 && width <= maxSide && height <= maxSide &&
           static_cast<std::int64_t>(width) * height <= maxPixels;
}

QImage newPicture(int width, int height) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("frame size must be positive");
    }
    if (!allowedSize(width, height)) {
        throw std::invalid_argument("frame too large");
    }
    QImage image(width, height, QImage::Format_RGBA8888);
    // A null QImage here means the allocation failed even though the size passed the limits.
    if (image.isNull()) {
        throw std::invalid_argument("frame too large");
    }
    return image;
}

// Whether `count` bytes starting at `offset` lie inside the plane.
bool fits(const CameraPlane& plane, std::int64_t offset, std::int64_t count) {
    // All terms are 64-bit, so an offset such as stride × row for a tall frame cannot wrap before
    // it is compared with the plane size.
    return offset >= 0 && count >= 0 && offset + count <= static_cast<std::int64_t>(plane.size());
}

// A rounded value that may be cast to int: finite and well inside its range.
bool roundable(double value) {
    // Keeps the later static_cast<int> defined; NaN and infinities from a zero screen or image
    // side are refused here.
    return std::isfinite(value) && std::abs(value) < 1e9;
}

}  // namespace

QImage ImageUtils::convertCameraImage(const CameraImage& frame) {
    switch (frame.format) {
        case ImageFormatGroup::yuv420:
            return convertYUV420ToImage(frame);
        case ImageFormatGroup::bgra8888:
            return convertBGRA8888ToImage(frame);
        default:
            return QImage();
    }
}

// Example y = u = v = 128: r = 128 + 179.5 − 179 = 128.5, rounded to 129; g ≈ 128 − 45.46 + 44 −
// 91.41 + 91 = 126.13, giving 126; b = 128 + 226.75 − 227 = 127.75, giving 128.
std::uint32_t ImageUtils::yuv2rgb(int y, int u, int v) {
    // Each product is an exact integer before the division, as the camera pipeline specifies.
    double r = y + static_cast<double>(v * 1436) / 1024 - 179;
    double g = y - static_cast<double>(u * 46549) / 131072 + 44 -
               static_cast<double>(v * 93604) / 131072 + 91;
    double b = y + static_cast<double>(u * 1814) / 1024 - 227;
    const auto channel = [](double value) {
        return static_cast<std::uint32_t>(std::clamp(std::round(value), 0.0, 255.0));
    };
    // Red sits in the lowest byte, matching the RGBA layout the header describes.
    return 0xFF000000u | (channel(b) << 16) | (channel(g) << 8) | channel(r);
}

QImage ImageUtils::convertYUV420ToImage(const CameraImage& frame) {
    if (frame.planes.size() < 3) {
        throw std::invalid_argument("a YUV 4:2:0 frame needs three planes");
    }
    const CameraPlane& luma = frame.planes[0];
    const CameraPlane& uPlane = frame.planes[1];
    const CameraPlane& vPlane = frame.planes[2];
    // The V plane is read with the U plane's row and pixel strides.
    if (!uPlane.bytesPerPixel) {
        throw std::invalid_argument("the chroma plane has no bytes per pixel");
    }
    const int w = frame.width;
    const int h = frame.height;
    // Padded luma rows are read with their own stride; an absent stride means packed rows.
    const std::int64_t lumaStride = luma.bytesPerRow == 0 ? w : luma.bytesPerRow;
    const std::int64_t chromaStride = uPlane.bytesPerRow;
    const int pixelStride = *uPlane.bytesPerPixel;
    if (lumaStride < w || chromaStride < 0 || pixelStride < 0) {
        throw std::invalid_argument("plane strides do not fit the frame");
    }
    QImage image = newPicture(w, h);

    // An odd width still needs a chroma sample for its last pixel: w = 5 gives 3 samples. With
    // pixel stride 2 the span is 2 × (3 − 1) + 1 = 5 bytes, so the last sample's partner byte is
    // not required, as convertRowPair's contract states.
    const int chromaWidth = (w + 1) / 2;
    const std::int64_t chromaSpan = static_cast<std::int64_t>(pixelStride) * (chromaWidth - 1) + 1;
    // Each chroma row serves two luma rows. On an odd height the last row has no partner, so pair
    // is false and null is passed for the second row.
    for (int y = 0; y < h; y += 2) {
        const bool pair = y + 1 < h;
        const std::int64_t chromaRow = chromaStride * (y / 2);
        // The vector kernel runs only when every byte it may read for these rows is inside the
        // planes; otherwise the rows take the per-pixel path below.
        const bool inside =
            fits(luma, lumaStride * y, w) && (!pair || fits(luma, lumaStride * (y + 1), w)) &&
            fits(uPlane, chromaRow, chromaSpan) && fits(vPlane, chromaRow, chromaSpan);
        if (inside) {
            yuv::convertRowPair(luma.data() + lumaStride * y,
                                pair ? luma.data() + lumaStride * (y + 1) : nullptr,
                                uPlane.data() + chromaRow, vPlane.data() + chromaRow, pixelStride,
                                w, image.scanLine(y), pair ? image.scanLine(y + 1) : nullptr);
            continue;
        }
        // Rows a short plane does not cover: each pixel whose bytes are missing stays zero.
        for (int row = y; row < (pair ? y + 2 : y + 1); ++row) {
            auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(row));
            for (int x = 0; x < w; ++x) {
                const std::int64_t li = lumaStride * row + x;
                const std::int64_t ci =
                    chromaRow + static_cast<std::int64_t>(pixelStride) * (x / 2);
                if (fits(luma, li, 1) && fits(uPlane, ci, 1) && fits(vPlane, ci, 1)) {
                    std::uint8_t rgba[4];
                    const int u = uPlane.data()[ci];
                    const int v = vPlane.data()[ci];
                    const int yy = luma.data()[li];
                    // These use the same integer offsets as the row kernels, so pixels on this
                    // path match those from the fast path.
                    rgba[0] = static_cast<std::uint8_t>(std::clamp(yy + yuv::redOffset(v), 0, 255));
                    rgba[1] =
                        static_cast<std::uint8_t>(std::clamp(yy + yuv::greenOffset(u, v), 0, 255));
                    rgba[2] =
                        static_cast<std::uint8_t>(std::clamp(yy + yuv::blueOffset(u), 0, 255));
                    rgba[3] = 255;
                    // Copying bytes in R, G, B, A order gives the Format_RGBA8888 layout whatever
                    // the host byte order.
                    std::memcpy(out + x, rgba, 4);
                } else {
                    out[x] = 0;
                }
            }
        }
    }
    return image;
}

QImage ImageUtils::convertBGRA8888ToImage(const CameraImage& frame) {
    if (frame.planes.empty()) {
        throw std::invalid_argument("a BGRA frame needs one plane");
    }
    const CameraPlane& plane = frame.planes[0];
    // The picture size comes from the plane, not from frame.width and frame.height.
    if (!plane.width || !plane.height) {
        throw std::invalid_argument("the BGRA plane has no width or height");
    }
    const int w = *plane.width;
    const int h = *plane.height;
    QImage image = newPicture(w, h);
    const std::int64_t packed = 4 * static_cast<std::int64_t>(w);
    // Padded rows are read with their stride, so padded and packed frames give one picture.
    const std::int64_t stride = plane.bytesPerRow > packed ? plane.bytesPerRow : packed;
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        const std::int64_t start = stride * y;
        // Example: a 1000-byte plane, row start 800 and packed 400 give 200 bytes available, so 50
        // pixels are swapped and the other 50 are zeroed. A row that starts past the end gets 0.
        const std::int64_t available =
            std::clamp<std::int64_t>(static_cast<std::int64_t>(plane.size()) - start, 0, packed);
        // Pixels whose four bytes the plane lacks stay zero.
        const int whole = static_cast<int>(available / 4);
        if (whole > 0) {
            yuv::swapRedBlue(plane.data() + start, reinterpret_cast<std::uint8_t*>(out), whole);
        }
        std::fill(out + whole, out + w, 0u);
    }
    return image;
}

QImage ImageUtils::cropImage(const QImage& image, const SdkConfig& config) {
    if (image.isNull()) {
        return QImage();
    }
    const double W = image.width();
    const double H = image.height();
    const double Ws = config.screenSize.width;
    const double Hs = config.screenSize.height;
    const MaskView& m = config.maskView;
    // r compares the screen's aspect ratio with the image's. Below 1 the image is relatively
    // wider: the preview fills the screen height and its width Wp overhangs both sides by (Wp −
    // Ws) / 2.
    const double s = Ws / Hs;
    const double r = s * (H / W);
    double fx, fy, fw, fh;
    if (r < 1) {
        const double Wp = Hs * W / H;
        // Example: a 1280 × 720 image on a 400 × 800 screen gives r ≈ 0.28 and Wp ≈ 1422.2; a mask
        // at x = 50 gives fx ≈ 561.1 / 1422.2 ≈ 0.3945, so left = 505.
        fx = (m.x + (Wp - Ws) / 2) / Wp;
        fy = m.y / Hs;
        fw = m.width / Wp;
        fh = m.height / Hs;
    } else {
        const double Hp = Ws * H / W;
        fx = m.x / Ws;
        fy = (m.y + (Hp - Hs) / 2) / Hp;
        fw = m.width / Ws;
        fh = m.height / Hp;
    }
    const double leftD = std::round(fx * W);
    const double topD = std::round(fy * H);
    const double widthD = std::round(fw * W);
    const double heightD = std::round(fh * H);
    if (!roundable(leftD) || !roundable(topD) || !roundable(widthD) || !roundable(heightD)) {
        return QImage();
    }
    const int imageWidth = image.width();
    const int imageHeight = image.height();
    // The origin is clamped into the image, and width and height are trimmed at the right and
    // bottom edges; a window entirely off one side ends with a non-positive size and gives null.
    const int left = std::clamp(static_cast<int>(leftD), 0, imageWidth - 1);
    const int top = std::clamp(static_cast<int>(topD), 0, imageHeight - 1);
    const int width = std::min(static_cast<int>(widthD), imageWidth - left);
    const int height = std::min(static_cast<int>(heightD), imageHeight - top);
    if (width <= 0 || height <= 0) {
        return QImage();
    }
    return image.copy(left, top, width, height).convertToFormat(QImage::Format_RGBA8888);
}

// Example: 1000 × 500 into 300 × 300 gives ratio 2 ≥ 1, so height 300 and width 600. The picture
// covers the target and overflows one side rather than fitting inside it.
QImage ImageUtils::resize(const QImage& image, int width, int height) {
    if (image.isNull() || width <= 0 || height <= 0) {
        return QImage();
    }
    const double ratio = static_cast<double>(image.width()) / image.height();
    const double target = static_cast<double>(width) / height;
    double newWidth, newHeight;
    if (ratio >= target || std::isnan(ratio)) {
        newHeight = height;
        newWidth = std::round(height * ratio);
    } else {
        newWidth = width;
        newHeight = std::round(static_cast<double>(image.height()) / image.width() * width);
    }
    if (!roundable(newWidth) || !roundable(newHeight)) {
        return QImage();
    }
    return nearestResize(image, static_cast<int>(newWidth), static_cast<int>(newHeight));
}

QImage ImageUtils::nearestResize(const QImage& image, int width, int height) {
    if (image.isNull() || !allowedSize(width, height)) {
        return QImage();
    }
    // After conversion every pixel is one 32-bit word, so a column index can address it directly.
    const QImage source = image.convertToFormat(QImage::Format_RGBA8888);
    QImage out(width, height, QImage::Format_RGBA8888);
    if (out.isNull()) {
        return QImage();
    }
    std::vector<int> columns(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) {
        // Example: width 3 from a 10-pixel source gives columns 0, 3, 6; the 64-bit product keeps
        // x · W from overflowing.
        columns[x] = static_cast<int>(static_cast<std::int64_t>(x) * source.width() / width);
    }
    for (int y = 0; y < height; ++y) {
        const int sy = static_cast<int>(static_cast<std::int64_t>(y) * source.height() / height);
        const auto* in = reinterpret_cast<const std::uint32_t*>(source.constScanLine(sy));
        auto* dst = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            dst[x] = in[columns[x]];
        }
    }
    return out;
}

QImage ImageUtils::rotateClockwise(const QImage& image, int degrees) {
    // Any angle is brought into 0..359: −90 becomes 270 and 450 becomes 90. A whole turn returns
    // the input unchanged.
    const int turn = ((degrees % 360) + 360) % 360;
    if (image.isNull() || turn == 0) {
        return image;
    }
    return image.transformed(QTransform().rotate(turn)).convertToFormat(QImage::Format_RGBA8888);
}

TensorSampler::TensorSampler(int width, int height, float mean, float deviation)
    : _width(width), _height(height), _mean(mean), _deviation(deviation) {
    if (width <= 0 || height <= 0) {
        throw std::invalid_argument("model input size must be positive");
    }
}

std::vector<float> TensorSampler::sample(const QImage& image) {
    if (image.isNull()) {
        throw std::invalid_argument("no picture to sample");
    }
    const QImage source = image.format() == QImage::Format_RGBA8888
                              ? image
                              : image.convertToFormat(QImage::Format_RGBA8888);
    // The initial −1 sizes force the first build. Later the tables are rebuilt only when the
    // source size changes, since the target size is fixed at construction.
    if (source.width() != _sourceWidth || source.height() != _sourceHeight) {
        _sourceWidth = source.width();
        _sourceHeight = source.height();
        _columns.resize(static_cast<std::size_t>(_width));
        _rows.resize(static_cast<std::size_t>(_height));
        for (int x = 0; x < _width; ++x) {
            _columns[x] = static_cast<int>(static_cast<std::int64_t>(x) * _sourceWidth / _width);
        }
        for (int y = 0; y < _height; ++y) {
            _rows[y] = static_cast<int>(static_cast<std::int64_t>(y) * _sourceHeight / _height);
        }
    }
    // Values are stored row by row, pixel by pixel, in R, G, B order; alpha is dropped.
    std::vector<float> values(static_cast<std::size_t>(_width) * _height * 3);
    float* dst = values.data();
    for (int y = 0; y < _height; ++y) {
        const std::uint8_t* row = source.constScanLine(_rows[y]);
        for (int x = 0; x < _width; ++x) {
            // Each RGBA pixel spans four bytes, so column c starts at byte 4c.
            const std::uint8_t* px = row + 4 * _columns[x];
            *dst++ = (px[0] - _mean) / _deviation;
            *dst++ = (px[1] - _mean) / _deviation;
            *dst++ = (px[2] - _mean) / _deviation;
        }
    }
    return values;
}

}  // namespace verification_engine
