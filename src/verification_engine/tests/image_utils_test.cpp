/*
 * Tests the conversion of camera frames to RGBA pictures and the picture helpers around it.
 * Covered are the YUV colour formula, planar and interleaved YUV and BGRA frames under every
 * compiled vector instruction set, malformed frames, cropping to the mask window, cover resizing,
 * nearest resizing and rotation. Conversion results are compared with the formula applied pixel by
 * pixel. Chroma is located as pixelStride·(x/2) + chromaStride·(row/2). forEachVectorTarget reruns
 * a check once per instruction set and then restores normal dispatch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include <hwy/targets.h>

#include "verification_engine/src/utils/inage_utils.h"
#include "verification_engine/tests/test_frames.h"

namespace verification_engine {
namespace {

using testing::bgraFrame;
using testing::nv12Frame;
using testing::pixelAt;
using testing::yuvFrame;

// Runs `check` once for each instruction set the row kernels were compiled for and this processor
// has, so the narrower vectors of other processors (a phone's among them) are tested as well.
// `skip` names targets to leave out.
template <class Check>
void forEachVectorTarget(Check&& check, std::int64_t skip = 0) {
    // These are the targets both compiled in and offered by this processor. Pinning each in turn
    // forces the dispatched kernels onto that one.
    for (const std::int64_t target : hwy::SupportedAndGeneratedTargets()) {
        // `skip` is a bitmask of target bits; a target sharing any bit with it is left out.
        if ((target & skip) != 0) {
            continue;
        }
        hwy::SetSupportedTargetsForTest(target);
        SCOPED_TRACE(hwy::TargetName(target));
        check();
    }
    // Zero lifts the pin, so later tests dispatch on whatever this processor offers.
    hwy::SetSupportedTargetsForTest(0);
}

// Red goes in the low byte and alpha in the high byte: the word a Format_RGBA8888 pixel reads as
// on a little-endian machine.
std::uint32_t rgba(int r, int g, int b, int a = 255) {
    return static_cast<std::uint32_t>(a) << 24 | static_cast<std::uint32_t>(b) << 16 |
           static_cast<std::uint32_t>(g) << 8 | static_cast<std::uint32_t>(r);
}

// Worked rows: mid grey (128, 128, 128) gives (129, 126, 128). Y=0 gives a red of 1 with green and
// blue clamped to 0. Y=255 with U=V=0 gives (76, 255, 28), with green clamped at 255.
TEST(ColourFormula, RoundsHalvesAwayFromZeroAndClamps) {
    struct Case {
        int y, u, v, r, g, b;
    } cases[] = {
        {128, 128, 128, 129, 126, 128},
        {0, 128, 128, 1, 0, 0},
        {255, 128, 128, 255, 253, 255},
        {255, 0, 0, 76, 255, 28},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ImageUtils::yuv2rgb(c.y, c.u, c.v), rgba(c.r, c.g, c.b))
            << c.y << " " << c.u << " " << c.v;
    }
}

// Every (Y, U, V) triple appears once in a 4096 × 4096 frame: each chroma sample serves a 2 × 2
// block, 64 samples carry one (U, V) pair and 256 luma values between them.
TEST(ColourFormula, FrameConversionEqualsTheFormulaForEveryInput) {
    // 4096² luma samples are 2^24, one per (Y, U, V) triple. 2048² chroma samples divided by 64
    // are 65,536, one per (U, V) pair.
    constexpr int size = 4096;
    constexpr int chroma = size / 2;
    std::vector<std::uint8_t> y(size * size), u(chroma * chroma), v(chroma * chroma);
    for (int cy = 0; cy < chroma; ++cy) {
        for (int cx = 0; cx < chroma; ++cx) {
            const int sample = cy * chroma + cx;
            // The pair's high byte becomes U and its low byte V. Each sample's 2×2 block gets
            // lumas part·4 to part·4+3. For example, sample 130 is pair 2 (U 0, V 2) and part 2,
            // giving lumas 8 to 11.
            const int pair = sample / 64;
            const int part = sample % 64;
            u[sample] = static_cast<std::uint8_t>(pair >> 8);
            v[sample] = static_cast<std::uint8_t>(pair & 0xFF);
            for (int k = 0; k < 4; ++k) {
                y[(2 * cy + k / 2) * size + 2 * cx + k % 2] =
                    static_cast<std::uint8_t>(part * 4 + k);
            }
        }
    }
    // Planar layout: full-width luma rows, chroma rows of 2048 bytes, and one byte between chroma
    // samples.
    const auto frame = yuvFrame(size, size, y, u, v, size, chroma, 1);

    // The formula itself, as doubles, once per triple, laid out as the picture it must give;
    // then each instruction set's picture against it, row by row.
    std::vector<std::uint32_t> formula(1u << 24);
    for (int yy = 0; yy < 256; ++yy) {
        for (int uu = 0; uu < 256; ++uu) {
            for (int vv = 0; vv < 256; ++vv) {
                formula[(uu << 16) | (vv << 8) | yy] = ImageUtils::yuv2rgb(yy, uu, vv);
            }
        }
    }
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(size) * size);
    for (int row = 0; row < size; ++row) {
        for (int x = 0; x < size; ++x) {
            // The same chroma index rule as the converter's, with a chroma row covering two luma
            // rows and a chroma column covering two pixels.
            const int c = (row / 2) * chroma + x / 2;
            expected[row * size + x] = formula[(u[c] << 16) | (v[c] << 8) | y[row * size + x]];
        }
    }
    // The portable fallback emulates vectors lane by lane, ten times slower than the rest under
    // the sanitizers; no processor this runs on needs it, and the random frames below test it.
    constexpr std::int64_t emulated = HWY_EMU128 | HWY_SCALAR;
    forEachVectorTarget(
        [&] {
            const QImage image = ImageUtils::convertCameraImage(frame);
            ASSERT_EQ(image.size(), QSize(size, size));
            int mismatches = 0;
            for (int row = 0; row < size; ++row) {
                const std::uint32_t* want = expected.data() + static_cast<std::size_t>(row) * size;
                // A whole-row compare keeps the 4096 rows fast. Only a row that differs is scanned
                // pixel by pixel.
                if (std::memcmp(image.constScanLine(row), want, 4 * size) == 0) {
                    continue;
                }
                const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(row));
                for (int x = 0; x < size; ++x) {
                    // Only the first four mismatches are reported; the count keeps going so the
                    // final check sees the total.
                    if (line[x] != want[x] && ++mismatches < 5) {
                        ADD_FAILURE() << "pixel " << x << "," << row;
                    }
                }
            }
            EXPECT_EQ(mismatches, 0);
        },
        emulated);
}

// Keeps the low byte of each draw. Fixed seeds make every run see the same frames.
std::vector<std::uint8_t> randomBytes(std::size_t n, std::mt19937& rng) {
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes) {
        b = static_cast<std::uint8_t>(rng());
    }
    return bytes;
}

// Reads the frame by the chroma index rule, pixel by pixel, for comparison.
QImage referenceConversion(int w, int h, const std::vector<std::uint8_t>& y,
                           const std::vector<std::uint8_t>& u, const std::vector<std::uint8_t>& v,
                           int lumaStride, int chromaStride, int pixelStride) {
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int row = 0; row < h; ++row) {
        for (int x = 0; x < w; ++x) {
            // For example, pixel stride 2 with chroma stride 40 puts pixel (5, 3) at index 2·2 +
            // 40·1 = 44.
            const int c = pixelStride * (x / 2) + chromaStride * (row / 2);
            const std::uint32_t px = ImageUtils::yuv2rgb(y[row * lumaStride + x], u[c], v[c]);
            reinterpret_cast<std::uint32_t*>(image.scanLine(row))[x] = px;
        }
    }
    return image;
}

TEST(YuvConversion, PlanarInterleavedOddAndPaddedFramesFollowTheIndexRule) {
    std::mt19937 rng(7);
    struct Case {
        int w, h, lumaStride, pixelStride;
    } cases[] = {{64, 8, 64, 1},
                 {37, 5, 37, 1},
                 {64, 6, 80, 1},
                 {48, 4, 48, 2},
                 {35, 7, 40, 2},
                 {33, 3, 33, 3},
                 // Wider than two whole vectors, with rests that an overlapping vector finishes.
                 {203, 5, 203, 1},
                 {266, 4, 272, 1},
                 {203, 5, 208, 2},
                 {266, 3, 266, 2}};
    for (const auto& c : cases) {
        // Odd sizes round up, so width 37 has 19 chroma columns and height 5 has 3 chroma rows.
        // The extra 3 bytes per chroma row put padding after each row.
        const int chromaWidth = (c.w + 1) / 2;
        const int chromaStride = c.pixelStride * chromaWidth + 3;
        const int chromaRows = (c.h + 1) / 2;
        auto y = randomBytes(static_cast<std::size_t>(c.lumaStride) * c.h, rng);
        auto u = randomBytes(static_cast<std::size_t>(chromaStride) * chromaRows, rng);
        auto v = randomBytes(u.size(), rng);
        const QImage want =
            referenceConversion(c.w, c.h, y, u, v, c.lumaStride, chromaStride, c.pixelStride);
        const auto frame = yuvFrame(c.w, c.h, y, u, v, c.lumaStride, chromaStride, c.pixelStride);
        forEachVectorTarget([&] {
            EXPECT_EQ(ImageUtils::convertCameraImage(frame), want)
                << c.w << "x" << c.h << " stride " << c.lumaStride << " pixel stride "
                << c.pixelStride;
        });
    }
}

// A single interleaved chroma plane with V one byte after U. Chroma rows are w bytes, one U/V pair
// for every two pixels.
TEST(YuvConversion, AndroidInterleavedChromaWithPlanesOneByteShort) {
    std::mt19937 rng(3);
    const int h = 4;
    for (const int w : {32, 256}) {
        auto y = randomBytes(w * h, rng);
        auto uv = randomBytes(w * h / 2, rng);
        const auto frame = nv12Frame(w, h, y, uv);
        forEachVectorTarget([&] {
            const QImage got = ImageUtils::convertCameraImage(frame);
            for (int row = 0; row < h; ++row) {
                for (int x = 0; x < w; ++x) {
                    const int c = (row / 2) * w + 2 * (x / 2);
                    ASSERT_EQ(pixelAt(got, x, row),
                              ImageUtils::yuv2rgb(y[row * w + x], uv[c], uv[c + 1]))
                        << w << " wide, pixel " << x << "," << row;
                }
            }
        });
    }
}

TEST(YuvConversion, NeighbouringPixelsShareTheirChromaSample) {
    // 4 × 2 frame, chroma pixel stride 1 and row stride 2: chroma index 0 for the left 2 × 2
    // block, 1 for the right one.
    const auto image = ImageUtils::convertCameraImage(
        yuvFrame(4, 2, std::vector<std::uint8_t>(8, 100), {0, 255}, {255, 0}, 4, 2, 1));
    // All four pixels of the left 2×2 block read chroma index 0.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_EQ(pixelAt(image, x, y), ImageUtils::yuv2rgb(100, 0, 255));
    }
    EXPECT_EQ(pixelAt(image, 2, 0), ImageUtils::yuv2rgb(100, 255, 0));
    EXPECT_EQ(pixelAt(image, 3, 1), ImageUtils::yuv2rgb(100, 255, 0));
}

// With a row stride of 4, the 6 luma bytes fill row 0 and the first two pixels of row 1. The 2
// chroma bytes serve only rows 0 and 1, so (2, 1) and everything in row 3 stay 0.
TEST(YuvConversion, ShortPlanesLeaveTheirPixelsZero) {
    // The luma plane holds one and a half rows, the chroma planes nothing of the second row.
    const auto image = ImageUtils::convertCameraImage(
        yuvFrame(4, 4, std::vector<std::uint8_t>(6, 50), {128, 128}, {128, 128}, 4, 2, 1));
    ASSERT_EQ(image.size(), QSize(4, 4));
    EXPECT_EQ(pixelAt(image, 0, 0), ImageUtils::yuv2rgb(50, 128, 128));
    EXPECT_EQ(pixelAt(image, 1, 1), ImageUtils::yuv2rgb(50, 128, 128));
    EXPECT_EQ(pixelAt(image, 2, 1), 0u);
    EXPECT_EQ(pixelAt(image, 0, 3), 0u);
}

// The second bgraFrame argument gives a padded row: 32 bytes against the 20 the five pixels use,
// and 160 against 148 for the wide picture.
TEST(BgraConversion, PackedPaddedAndShortPlanes) {
    QImage picture(5, 3, QImage::Format_RGBA8888);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            picture.setPixelColor(x, y, QColor(10 * x, 20 * y, 7, 200));
        }
    }
    EXPECT_EQ(ImageUtils::convertCameraImage(bgraFrame(picture)), picture);
    EXPECT_EQ(ImageUtils::convertCameraImage(bgraFrame(picture, 32)), picture);
    // Rows of several whole vectors and a rest.
    QImage wide(37, 2, QImage::Format_RGBA8888);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 37; ++x) {
            wide.setPixelColor(x, y, QColor(5 * x, 90 * y, 255 - x, 100 + x));
        }
    }
    forEachVectorTarget([&] {
        EXPECT_EQ(ImageUtils::convertCameraImage(bgraFrame(wide)), wide);
        EXPECT_EQ(ImageUtils::convertCameraImage(bgraFrame(wide, 160)), wide);
    });

    auto shortFrame = bgraFrame(picture);
    auto bytes = *shortFrame.planes[0].bytes;
    // 30 bytes hold row 0's five pixels (20 bytes), two pixels of row 1 (8 bytes) and half a
    // pixel. The half pixel is not converted, so (2, 1) stays 0.
    bytes.resize(4 * 7 + 2);  // one row and two pixels, and half a pixel more
    shortFrame.planes[0].bytes = std::make_shared<const std::vector<std::uint8_t>>(bytes);
    const QImage partial = ImageUtils::convertCameraImage(shortFrame);
    EXPECT_EQ(pixelAt(partial, 1, 1), pixelAt(picture, 1, 1));
    EXPECT_EQ(pixelAt(partial, 2, 1), 0u);
    EXPECT_EQ(pixelAt(partial, 4, 2), 0u);
}

// Each malformed frame must raise std::invalid_argument. These include a missing plane or pixel
// stride, a non-positive size, a row stride narrower than the width, a negative chroma stride, a
// BGRA plane without width or planes, and a 2^20 × 2^20 plane. An unsupported format returns a
// null picture instead of raising.
TEST(FrameConversion, MalformedFramesRaiseAndOtherFormatsGiveNoPicture) {
    auto good = yuvFrame(4, 2, std::vector<std::uint8_t>(8), {0, 0}, {0, 0}, 4, 2, 1);
    auto twoPlanes = good;
    twoPlanes.planes.pop_back();
    auto noPixelStride = good;
    noPixelStride.planes[1].bytesPerPixel.reset();
    auto zeroWidth = good;
    zeroWidth.width = 0;
    auto negativeHeight = good;
    negativeHeight.height = -2;
    auto narrowStride = good;
    narrowStride.planes[0].bytesPerRow = 3;
    auto negativeChroma = good;
    negativeChroma.planes[1].bytesPerRow = -1;
    auto bgraNoWidth = bgraFrame(QImage(2, 2, QImage::Format_RGBA8888));
    bgraNoWidth.planes[0].width.reset();
    auto bgraNoPlanes = bgraNoWidth;
    bgraNoPlanes.planes.clear();
    auto huge = bgraFrame(QImage(2, 2, QImage::Format_RGBA8888));
    huge.planes[0].width = 1 << 20;
    huge.planes[0].height = 1 << 20;

    for (const auto* frame : {&twoPlanes, &noPixelStride, &zeroWidth, &negativeHeight,
                              &narrowStride, &negativeChroma, &bgraNoWidth, &bgraNoPlanes, &huge}) {
        EXPECT_THROW(ImageUtils::convertCameraImage(*frame), std::invalid_argument);
    }
    auto jpeg = good;
    jpeg.format = platform::ImageFormatGroup::jpeg;
    EXPECT_TRUE(ImageUtils::convertCameraImage(jpeg).isNull());
}

SdkConfig screen(double width, double height, MaskView window) {
    SdkConfig config;
    config.screenSize = {width, height};
    config.maskView = window;
    return config;
}

// The red pixel at the expected top-left must land at the crop's origin, which checks the offset
// as well as the size. The first case fits a scale of 1280/844 ≈ 1.517: 390·1.517 ≈ 591 wide, an x
// offset of (720 − 591)/2 ≈ 64, a y of 173·1.517 ≈ 262 and a height of 498·1.517 ≈ 755.
TEST(CropToWindow, MapsTheWindowOntoTheCoveringPicture) {
    struct Case {
        int w, h;
        double ws, hs;
        MaskView window;
        QRect expected;
    } cases[] = {
        {720, 1280, 390, 844, {0, 173, 390, 498}, {64, 262, 591, 755}},
        {720, 1280, 390, 844, {16, 210, 358, 228}, {89, 318, 543, 346}},
        // Same aspect ratio as the screen: the second branch, no offset.
        {400, 800, 200, 400, {10, 20, 100, 50}, {20, 40, 200, 100}},
        // A picture taller than the screen in proportion overflows above and below.
        {100, 400, 100, 200, {0, 0, 100, 100}, {0, 100, 100, 100}},
        // A window past the right edge is cut there.
        {100, 100, 100, 100, {80, 0, 50, 10}, {80, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        QImage picture(c.w, c.h, QImage::Format_RGBA8888);
        picture.fill(Qt::black);
        picture.setPixelColor(c.expected.topLeft(), Qt::red);
        const QImage crop = ImageUtils::cropImage(picture, screen(c.ws, c.hs, c.window));
        EXPECT_EQ(crop.size(), c.expected.size()) << c.w << "x" << c.h;
        EXPECT_EQ(crop.pixelColor(0, 0), QColor(Qt::red));
        EXPECT_EQ(crop.format(), QImage::Format_RGBA8888);
    }
}

// A zero screen size, a negative or zero window, a NaN width and a null picture each give a null
// crop.
TEST(CropToWindow, EmptyOrUndefinedWindowsGiveNoPicture) {
    QImage picture(100, 100, QImage::Format_RGBA8888);
    picture.fill(Qt::black);
    EXPECT_TRUE(ImageUtils::cropImage(picture, screen(0, 0, {0, 0, 10, 10})).isNull());
    EXPECT_TRUE(ImageUtils::cropImage(picture, screen(100, 100, {0, 0, -10, 10})).isNull());
    EXPECT_TRUE(ImageUtils::cropImage(picture, screen(100, 100, {10, 10, 0, 0})).isNull());
    EXPECT_TRUE(ImageUtils::cropImage(picture, screen(100, 100, {0, 0, NAN, 10})).isNull());
    EXPECT_TRUE(ImageUtils::cropImage(QImage(), screen(100, 100, {0, 0, 10, 10})).isNull());
    // Left of the picture: clamped to the edge, as the picture library does.
    EXPECT_EQ(ImageUtils::cropImage(picture, screen(100, 100, {-500, 0, 10, 10})).size(),
              QSize(10, 10));
}

// Each case scales by the larger of 640/w and 480/h. For example, 1600×900 takes max(0.4, 0.533)
// and becomes 853×480, and 3×1 takes 480 and becomes 1440×480.
TEST(CoverResize, CoversSixFortyByFourEighty) {
    struct Case {
        int w, h, outW, outH;
    } cases[] = {{1000, 750, 640, 480},
                 {1000, 1000, 640, 640},
                 {1600, 900, 853, 480},
                 {720, 1280, 640, 1138},
                 {3, 1, 1440, 480}};
    for (const auto& c : cases) {
        QImage picture(c.w, c.h, QImage::Format_RGBA8888);
        picture.fill(Qt::blue);
        EXPECT_EQ(ImageUtils::resize(picture, 640, 480).size(), QSize(c.outW, c.outH))
            << c.w << "x" << c.h;
    }
    EXPECT_TRUE(ImageUtils::resize(QImage(), 640, 480).isNull());
    // A sliver whose cover would need millions of rows gives no picture rather than a vast one.
    EXPECT_TRUE(ImageUtils::resize(QImage(1, 200000, QImage::Format_RGBA8888), 640, 480).isNull());
}

TEST(NearestResizeAndRotation, SampleAndTurnPixelsExactly) {
    QImage picture(2, 2, QImage::Format_RGBA8888);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::green);
    picture.setPixelColor(0, 1, Qt::blue);
    picture.setPixelColor(1, 1, Qt::white);
    // Doubling turns each source pixel into a 2×2 block: (1, 1) reads source (0, 0) and (2, 0)
    // reads source (1, 0).
    const QImage big = ImageUtils::nearestResize(picture, 4, 4);
    EXPECT_EQ(big.pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(big.pixelColor(2, 0), QColor(Qt::green));
    EXPECT_EQ(big.pixelColor(3, 3), QColor(Qt::white));

    // A clockwise quarter turn moves the top-left pixel to the top-right and the bottom-left pixel
    // to the top-left.
    const QImage turned = ImageUtils::rotateClockwise(picture, 90);
    EXPECT_EQ(turned.pixelColor(1, 0), QColor(Qt::red));
    EXPECT_EQ(turned.pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(ImageUtils::rotateClockwise(picture, 0), picture);
    // Three quarter turns swap width and height, so 3×5 becomes 5×3.
    EXPECT_EQ(ImageUtils::rotateClockwise(QImage(3, 5, QImage::Format_RGBA8888), 270).size(),
              QSize(5, 3));
}

}  // namespace
}  // namespace verification_engine
