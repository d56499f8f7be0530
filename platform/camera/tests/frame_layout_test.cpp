/*
 * Checks that makeCameraImage lays a picture out as phones deliver camera frames. Android frames
 * are YUV 4:2:0 in the sensor's orientation, with three planes, optional row padding and a chroma
 * pixel stride; iOS frames are upright BGRA in one plane. Each parameter case gives the expected
 * frame size and row bytes, and the frame, read back and turned upright, must match the scene.
 * Further tests cover odd sizes, a null picture and the reader's colour formula.
 */
#include <gtest/gtest.h>

#include "frame_reader.h"
#include "platform/camera/frame_layout.h"

namespace {

using platform::FrameLayout;
using platform::ImageFormatGroup;

struct LayoutCase {
    const char* name;
    ImageFormatGroup format;
    int sensorOrientation;  // the frame is laid out turned back by this
    QSize upright;
    int extraRowPadding;
    int chromaPixelStride;
    QSize frameSize;
    int lumaRowBytes;  // plane 0
    // Chroma rows hold width / 2 samples at the pixel stride plus the padding: interleaved 2 x 640
    // + 0 = 1280, planar 1 x 640 + 32 = 672, while luma rows are 1280 + 32 = 1312.
    int chromaRowBytes;
};

class FrameLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(FrameLayoutTest, HasThePhonesPlanesAndGivesTheSceneBack) {
    const LayoutCase& c = GetParam();
    FrameLayout layout;
    layout.format = c.format;
    // Only Android delivers frames in the sensor's orientation; iOS frames come upright.
    const bool turned = c.format == ImageFormatGroup::yuv420;
    // Turning the upright scene back by the sensor's angle: 90 gives 270, 270 gives 90, and 0
    // stays 0 because of the modulo.
    layout.rotation = turned ? (360 - c.sensorOrientation) % 360 : 0;
    layout.extraRowPadding = c.extraRowPadding;
    layout.chromaPixelStride = c.chromaPixelStride;
    const QImage scene = camera_test::quarters(c.upright.width(), c.upright.height());

    const platform::CameraImage frame = platform::makeCameraImage(scene, layout);

    EXPECT_EQ(frame.format, c.format);
    EXPECT_EQ(QSize(frame.width, frame.height), c.frameSize);
    ASSERT_EQ(frame.planes.size(), c.format == ImageFormatGroup::yuv420 ? 3u : 1u);
    EXPECT_EQ(frame.planes[0].bytesPerRow, c.lumaRowBytes);
    // Every row but the last must be at full stride; the last row's length is left unchecked.
    EXPECT_GE(frame.planes[0].size(), std::size_t(c.lumaRowBytes) * (frame.height - 1));
    if (c.format == ImageFormatGroup::yuv420) {
        for (int i : {1, 2}) {
            const auto& p = frame.planes[i];
            EXPECT_EQ(p.bytesPerRow, c.chromaRowBytes) << i;
            EXPECT_EQ(p.bytesPerPixel, c.chromaPixelStride) << i;
            // The last chroma sample of the last row must lie inside the plane.
            EXPECT_GE(p.size(), std::size_t(p.bytesPerRow) * (frame.height / 2 - 1) +
                                    std::size_t(c.chromaPixelStride) * (frame.width / 2 - 1) + 1)
                << i;
        }
    } else {
        // A BGRA plane is as large as the frame.
        EXPECT_EQ(frame.planes[0].width, frame.width);
        EXPECT_EQ(frame.planes[0].height, frame.height);
    }

    // Reading back and turning by the sensor angle undoes the layout; a mean difference below 3
    // allows for the YUV rounding.
    const QImage back =
        camera_test::upright(camera_test::readFrame(frame), turned ? c.sensorOrientation : 0);
    EXPECT_LT(camera_test::meanDifference(back, scene), 3.0);
}

// iOS rows are padded to a multiple of 64 bytes: 720 x 4 = 2880 is one already, and 1080 x 4 =
// 4320 grows to 4352.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FrameLayoutTest,
    ::testing::Values(
        // Android: landscape sensor frames, interleaved chroma, rows as wide as the frame.
        LayoutCase{"android_back_high",
                   ImageFormatGroup::yuv420,
                   90,
                   {720, 1280},
                   0,
                   2,
                   {1280, 720},
                   1280,
                   1280},
        LayoutCase{"android_front_high",
                   ImageFormatGroup::yuv420,
                   270,
                   {720, 1280},
                   0,
                   2,
                   {1280, 720},
                   1280,
                   1280},
        // Padded rows and planar chroma, as other phones give them.
        LayoutCase{"android_padded_planar",
                   ImageFormatGroup::yuv420,
                   90,
                   {720, 1280},
                   32,
                   1,
                   {1280, 720},
                   1312,
                   672},
        // iOS: upright BGRA; 1080 pixels of 4 bytes are padded to the next 64 bytes.
        LayoutCase{
            "ios_high", ImageFormatGroup::bgra8888, 90, {720, 1280}, 0, 2, {720, 1280}, 2880, 0},
        LayoutCase{"ios_very_high",
                   ImageFormatGroup::bgra8888,
                   90,
                   {1080, 1920},
                   0,
                   2,
                   {1080, 1920},
                   4352,
                   0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FrameLayout, CutsOddSizesToEvenForYuv) {
    FrameLayout layout;
    // Each odd dimension loses one pixel, so that every 2 x 2 block the reader maps to one chroma
    // sample is whole.
    const auto frame = platform::makeCameraImage(camera_test::quarters(33, 21), layout);
    EXPECT_EQ(frame.width, 32);
    EXPECT_EQ(frame.height, 20);
}

TEST(FrameLayout, NullPictureGivesAnEmptyFrame) {
    // A null picture yields format unknown and no planes, rather than a frame of zero size.
    const auto frame = platform::makeCameraImage(QImage(), FrameLayout{});
    EXPECT_EQ(frame.format, ImageFormatGroup::unknown);
    EXPECT_TRUE(frame.planes.empty());
}

TEST(FrameLayout, ReaderMatchesTheEnginesColourFormula) {
    // The reference values of the engine's formula.
    EXPECT_EQ(camera_test::yuvToRgb(128, 128, 128), qRgb(129, 126, 128));
    EXPECT_EQ(camera_test::yuvToRgb(0, 128, 128), qRgb(1, 0, 0));
    EXPECT_EQ(camera_test::yuvToRgb(255, 0, 0), qRgb(76, 255, 28));
}

}  // namespace
